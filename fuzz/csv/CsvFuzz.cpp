// Sheets come from outside: any bytes, cut into reads of any size and read with any delimiter, give
// records or a BadDataError, nothing else. The first byte picks the delimiter and the read size.
#include "csv/BadDataError.h"
#include "csv/Reader.h"
#include "runtime/MemoryStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class ChoppedStream final : public Runtime::Stream {
public:
    ChoppedStream(std::vector<std::uint8_t> bytes, std::size_t most) : inner_(std::move(bytes)), most_(most) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        return inner_.Read(buffer.first(std::min(buffer.size(), most_)));
    }
    void Write(std::span<const std::uint8_t> bytes) override { inner_.Write(bytes); }
    std::uint64_t Position() const override { return inner_.Position(); }
    void SetPosition(std::uint64_t position) override { inner_.SetPosition(position); }
    std::uint64_t Length() const override { return inner_.Length(); }
    void Close() override { inner_.Close(); }

private:
    Runtime::MemoryStream inner_;
    std::size_t most_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const delimiters[] = {",", ";", "\t", "::", "；", "\"|", "\r\n", "ab"};
    const std::string delimiter = delimiters[data[0] & 7];
    const std::size_t most = (data[0] >> 3) == 0 ? 1 << 16 : data[0] >> 3;
    ChoppedStream stream({data + 1, data + size}, most);
    Csv::Reader reader(stream, delimiter);
    try {
        while (reader.Read()) {
            if (reader.Cells().empty()) __builtin_trap();
            for (const auto cell : reader.Cells()) (void)cell.size();
        }
    } catch (const Csv::BadDataError&) {
    }
    reader.Close();
    return 0;
}
