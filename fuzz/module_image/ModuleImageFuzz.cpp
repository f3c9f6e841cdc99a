// A module image arrives with a package, and its header is read before the dynamic loader sees it:
// any bytes give a verdict, never a read outside the image.
#include "ElfImage.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)Runtime::Detail::ElfImageProblem(std::as_bytes(std::span(data, size)));
    return 0;
}
