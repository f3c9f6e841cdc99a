/*
 * Builds the message with the place in its text, and keeps line and column as numbers too.
 */
#include "csv/BadDataError.h"

#include <fmt/format.h>

namespace Csv {

BadDataError::BadDataError(std::uint64_t line, std::uint64_t column, const std::string& what)
    : Runtime::Error(fmt::format("bad CSV data at line {}, column {}: {}", line, column, what)),
      line_(line),
      column_(column) {}

}  // namespace Csv
