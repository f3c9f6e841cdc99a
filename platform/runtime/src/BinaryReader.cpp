#include "runtime/BinaryReader.h"

#include "runtime/Errors.h"

#include <fmt/format.h>

#include <algorithm>

namespace Runtime {

BinaryReader::BinaryReader(Stream& stream_, TextEncoding encoding_)
    : stream(stream_),
      encoding(encoding_),
      buffer(std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize)),
      next(buffer.get()),
      end(buffer.get()) {}

BinaryReader::~BinaryReader() {
    if (next == end) return;
    try {
        stream.SetPosition(stream.Position() - static_cast<std::uint64_t>(end - next));
    } catch (...) {
        // A destructor cannot report it; the stream's next user finds it further on.
    }
}

bool BinaryReader::Fill(std::size_t count) {
    std::size_t held = static_cast<std::size_t>(end - next);
    if (held >= count) return true;
    // What is left is shorter than `count`, so this moves only a few bytes.
    if (held > 0) std::memmove(buffer.get(), next, held);
    next = buffer.get();
    end = next + held;
    while (held < count) {
        const std::size_t got = stream.Read({end, bufferSize - held});
        if (got == 0) return false;
        end += got;
        held += got;
    }
    return true;
}

void BinaryReader::Require(std::size_t count) {
    if (Fill(count)) return;
    next = end;
    throw EndOfStreamError("the stream ends before the value is complete");
}

bool BinaryReader::StreamHolds(std::uint64_t byteCount) const {
    const std::uint64_t position = stream.Position();
    const std::uint64_t length = stream.Length();
    const std::uint64_t after = length > position ? length - position : 0;
    return static_cast<std::uint64_t>(end - next) + after >= byteCount;
}

void BinaryReader::ReadBytes(std::span<std::uint8_t> out) {
    const std::size_t held = static_cast<std::size_t>(end - next);
    if (out.size() <= held) {
        if (!out.empty()) std::memcpy(out.data(), next, out.size());
        next += out.size();
        return;
    }
    if (held > 0) std::memcpy(out.data(), next, held);
    next = end;
    std::size_t done = held;
    // Large blocks go straight from the stream into `out` instead of through the buffer.
    while (out.size() - done >= bufferSize) {
        const std::size_t got = stream.Read(out.subspan(done));
        if (got == 0) throw EndOfStreamError("the stream ends before the value is complete");
        done += got;
    }
    const std::size_t rest = out.size() - done;
    if (rest == 0) return;
    Require(rest);
    std::memcpy(out.data() + done, next, rest);
    next += rest;
}

char16_t BinaryReader::ReadChar() {
    const bool whole = Fill(TextEncoding::maxBytesPerCodePoint);
    if (next == end) Require(1);
    // Short of the longest sequence only at the end of the stream: a sequence cut there is no
    // character to replace but a value cut short.
    const TextEncoding::Decoded step = encoding.DecodeNext({next, end}, whole);
    if (step.byteCount == 0) Require(static_cast<std::size_t>(end - next) + 1);
    next += step.byteCount;
    if (step.codePoint > 0xFFFF) {
        throw FormatError(fmt::format("the character U+{:X} takes two UTF-16 units and is no single char",
                                      static_cast<std::uint32_t>(step.codePoint)));
    }
    return static_cast<char16_t>(step.codePoint);
}

std::string BinaryReader::ReadText(std::size_t byteCount) {
    std::string text;
    std::size_t remaining = byteCount;
    while (remaining > 0) {
        if (next == end) Require(1);
        const std::size_t take = std::min(remaining, static_cast<std::size_t>(end - next));
        const std::size_t used = encoding.DecodeSome({next, take}, take == remaining, text);
        next += used;
        remaining -= used;
        // A character cut by the end of the block: gather it whole before decoding on.
        if (used < take) Require(take - used + 1);
    }
    return text;
}

}  // namespace Runtime
