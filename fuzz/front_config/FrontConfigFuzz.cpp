// The front document comes from a server: any bytes give a record or a FormatError, nothing else.
#include "aot/FrontConfig.h"
#include "runtime/Errors.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)Aot::ParseFrontConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Runtime::FormatError&) {
    }
    return 0;
}
