// A stream over bytes held in memory: an empty buffer to write into, or given bytes to read (and
// overwrite or extend). Writing past the end grows the buffer.
#pragma once

#include "runtime/Stream.h"

#include <cstdint>
#include <vector>

namespace Runtime {

class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    // Takes over `bytes` without copying them; the position starts at the first byte.
    explicit MemoryStream(std::vector<std::uint8_t> bytes);

    std::size_t Read(std::span<std::uint8_t> buffer) override;
    void Write(std::span<const std::uint8_t> bytes) override;
    std::uint64_t Position() const override;
    void SetPosition(std::uint64_t position) override;
    std::uint64_t Length() const override;
    // Keeps the bytes: Bytes() still shows what was written.
    void Close() override;

    // The whole content, whatever the position; also after Close.
    const std::vector<std::uint8_t>& Bytes() const { return bytes; }

private:
    void CheckOpen() const;

    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;
    bool closed = false;
};

}  // namespace Runtime
