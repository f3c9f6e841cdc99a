// Checks that bytes form a shared library the dynamic loader can map for this machine without reading
// past the image: a truncated or foreign image must be refused here, since the loader itself would
// fault on it instead of failing.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace Runtime::Detail {

// Empty when `image` is loadable; otherwise why it is not.
std::string ElfImageProblem(std::span<const std::byte> image);

}  // namespace Runtime::Detail
