// A sheet that breaks the quoting rules: the reader stops there and names the place, so that whoever
// edits the sheet can find it.
#pragma once

#include "runtime/Errors.h"

#include <cstdint>
#include <string>

namespace Csv {

class BadDataError : public Runtime::Error {
public:
    // `line` and `column` are 1-based; the column counts characters (code points) from the line start.
    BadDataError(std::uint64_t line, std::uint64_t column, const std::string& what);

    std::uint64_t Line() const noexcept { return line_; }
    std::uint64_t Column() const noexcept { return column_; }

private:
    std::uint64_t line_;
    std::uint64_t column_;
};

}  // namespace Csv
