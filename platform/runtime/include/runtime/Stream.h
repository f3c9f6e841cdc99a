// A sequence of bytes that can be read, written and positioned: the common ground of files and memory
// buffers, so that binary readers and writers, and the tables on top of them, work on either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Runtime {

class Stream {
public:
    virtual ~Stream() = default;

    // Reads up to `buffer.size()` bytes at the position and moves past them. Returns how many were
    // read, 0 only at the end (or for an empty buffer). Raises NotSupportedError on a stream that
    // cannot read, IOError when the device fails.
    virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
    // Writes all of `bytes` at the position, growing the stream when it passes the end, and moves
    // past them. Raises NotSupportedError on a stream that cannot write, IOError when the device
    // fails (some bytes may then have been written).
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;

    virtual std::uint64_t Position() const = 0;
    // A position past the end is allowed: reading there finds the end, writing there fills the gap
    // with zero bytes.
    virtual void SetPosition(std::uint64_t position) = 0;
    virtual std::uint64_t Length() const = 0;

    // Releases what the stream holds. Closing twice does nothing; every other operation on a closed
    // stream raises InvalidOperationError.
    virtual void Close() = 0;

protected:
    Stream() = default;
    Stream(const Stream&) = default;
    Stream& operator=(const Stream&) = default;
};

}  // namespace Runtime
