#include "runtime/BinaryWriter.h"

namespace Runtime {

BinaryWriter::BinaryWriter(Stream& stream_, TextEncoding encoding_)
    : stream(stream_), encoding(encoding_), buffer(std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize)) {}

BinaryWriter::~BinaryWriter() {
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report it; the header tells callers to flush when they need to know.
    }
}

void BinaryWriter::Flush() {
    if (used == 0) return;
    stream.Write({buffer.get(), used});
    used = 0;
}

void BinaryWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= bufferSize - used) {
        if (!bytes.empty()) std::memcpy(buffer.get() + used, bytes.data(), bytes.size());
        used += bytes.size();
        return;
    }
    Flush();
    if (bytes.size() >= bufferSize) {
        stream.Write(bytes);
        return;
    }
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    used = bytes.size();
}

void BinaryWriter::WriteChar(char16_t unit) {
    scratch.clear();
    encoding.EncodeChar(unit, scratch);
    WriteBytes(scratch);
}

void BinaryWriter::WriteText(std::string_view text) {
    scratch.clear();
    encoding.Encode(text, scratch);
    WriteBytes(scratch);
}

}  // namespace Runtime
