#include "runtime/MemoryStream.h"

#include "runtime/Errors.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Runtime {

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes_) : bytes(std::move(bytes_)) {}

void MemoryStream::CheckOpen() const {
    if (closed) throw InvalidOperationError("the memory stream is closed");
}

std::size_t MemoryStream::Read(std::span<std::uint8_t> buffer) {
    CheckOpen();
    if (position >= bytes.size()) return 0;
    const std::size_t count = std::min<std::size_t>(buffer.size(), bytes.size() - position);
    if (count > 0) std::memcpy(buffer.data(), bytes.data() + position, count);
    position += count;
    return count;
}

void MemoryStream::Write(std::span<const std::uint8_t> data) {
    CheckOpen();
    if (data.empty()) return;
    if (position > bytes.max_size() || data.size() > bytes.max_size() - position) {
        throw IOError("the memory stream cannot grow that large");
    }
    const std::uint64_t end = position + data.size();
    if (end > bytes.size()) bytes.resize(end);
    std::memcpy(bytes.data() + position, data.data(), data.size());
    position = end;
}

std::uint64_t MemoryStream::Position() const {
    CheckOpen();
    return position;
}

void MemoryStream::SetPosition(std::uint64_t position_) {
    CheckOpen();
    position = position_;
}

std::uint64_t MemoryStream::Length() const {
    CheckOpen();
    return bytes.size();
}

void MemoryStream::Close() { closed = true; }

}  // namespace Runtime
