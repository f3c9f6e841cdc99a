// Trimming by the Unicode white-space set, for column names.
#pragma once

#include <string_view>

namespace Tessel::Data::Detail {

// `text` without the Unicode white space (White_Space property) at either end.
std::string_view TrimWhiteSpace(std::string_view text) noexcept;

}  // namespace Tessel::Data::Detail
