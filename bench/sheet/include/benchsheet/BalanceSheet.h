// A balance sheet as a game team exports it: a define column, three ints, a float, a double, a name,
// a ';'-list of ints and a quoted text with commas, about 100 bytes a row. Rows are made on demand, so
// a sheet of any size streams without being held anywhere.
#pragma once

#include "runtime/Errors.h"
#include "runtime/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace BenchSheet {

// The names row and the three header rows of the default four.
inline const std::string header =
    "#tmpl,id,lv,count,rate,weight,name,tags,note\n"
    "int,int,int,int,float,double,string,list,string\n"
    "define,id,level,count,rate,weight,name,tags,note\n"
    ",,,,,,,,\n";

// Appends data row `i`; `skipped` fills the define column so that the row is left out.
inline void AppendRow(std::string& out, std::uint64_t i, bool skipped) {
    const std::uint64_t h = i * 2654435761u;
    if (skipped) out += "#off";
    out += ',';
    out += std::to_string(i);
    out += ',';
    out += std::to_string(h % 100);
    out += ',';
    out += std::to_string(h % 99991);
    out += ',';
    out += std::to_string(h % 1000);
    out += ".25,";
    out += std::to_string(h % 123457);
    out += '.';
    out += std::to_string(100000 + h % 900000);
    out += ",Hero_";
    out += std::to_string(i);
    out += ',';
    out += std::to_string(h % 10);
    out += ';';
    out += std::to_string(h % 700);
    out += ';';
    out += std::to_string(h % 65000);
    out += ",\"Slays, at level ";
    out += std::to_string(h % 60);
    out += ", the ";
    out += (h & 1) ? "dragon\"\n" : "\"\"troll\"\"\"\n";
}

inline std::vector<std::uint8_t> MakeSheet(std::uint64_t rows) {
    std::string text = header;
    for (std::uint64_t i = 0; i < rows; ++i) AppendRow(text, i, false);
    return {text.begin(), text.end()};
}

// Reads bytes it does not own; closing only marks it closed, so one buffer serves many loads.
class ViewStream final : public Runtime::Stream {
public:
    explicit ViewStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t n = std::min(buffer.size(), bytes_.size() - position_);
        std::memcpy(buffer.data(), bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    void Write(std::span<const std::uint8_t>) override { throw Runtime::NotSupportedError("read only"); }
    std::uint64_t Position() const override { return position_; }
    void SetPosition(std::uint64_t position) override { position_ = std::min<std::uint64_t>(position, bytes_.size()); }
    std::uint64_t Length() const override { return bytes_.size(); }
    void Close() override { closed_ = true; }
    bool Closed() const { return closed_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool closed_ = false;
};

// Makes the sheet's rows as they are read, up to `bytes` of data rows, every one of them skipped.
class SkippedRowsStream final : public Runtime::Stream {
public:
    explicit SkippedRowsStream(std::uint64_t bytes) : limit_(bytes), pending_(header) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        std::size_t n = 0;
        while (n < buffer.size()) {
            if (taken_ == pending_.size()) {
                if (produced_ >= limit_) break;
                pending_.clear();
                taken_ = 0;
                while (pending_.size() < 4096) AppendRow(pending_, row_++, true);
                produced_ += pending_.size();
            }
            const std::size_t step = std::min(buffer.size() - n, pending_.size() - taken_);
            std::memcpy(buffer.data() + n, pending_.data() + taken_, step);
            taken_ += step;
            n += step;
        }
        position_ += n;
        return n;
    }
    void Write(std::span<const std::uint8_t>) override { throw Runtime::NotSupportedError("read only"); }
    std::uint64_t Position() const override { return position_; }
    void SetPosition(std::uint64_t) override { throw Runtime::NotSupportedError("not seekable"); }
    std::uint64_t Length() const override { throw Runtime::NotSupportedError("length unknown"); }
    void Close() override {}

private:
    std::uint64_t limit_;
    std::uint64_t produced_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t row_ = 0;
    std::string pending_;
    std::size_t taken_ = 0;
};

}  // namespace BenchSheet
