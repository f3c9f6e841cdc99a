// Binary tables come from downloads: any bytes read as a run of variable-length integers that ends in
// the format error or the end of the stream, never a crash, and each value read reads the same byte by
// byte.
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"
#include "tessel/BinaryRWUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The plain rule, one byte at a time, for comparison; false when the value is malformed or cut off.
bool ReadByRule(const std::vector<std::uint8_t>& bytes, std::size_t& at, std::uint32_t& value) {
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (at == bytes.size()) return false;
        const std::uint8_t byte = bytes[at++];
        value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    Runtime::MemoryStream stream(bytes);
    Runtime::BinaryReader reader(stream);
    std::size_t at = 0;
    for (;;) {
        std::uint32_t expected = 0;
        const bool whole = ReadByRule(bytes, at, expected);
        try {
            const std::uint32_t value = Tessel::BinaryRWUtils::ReadUIntV(reader);
            if (!whole || value != expected) std::abort();
        } catch (const Runtime::FormatError&) {
            if (whole) std::abort();
            return 0;
        } catch (const Runtime::EndOfStreamError&) {
            if (whole) std::abort();
            return 0;
        }
    }
}
