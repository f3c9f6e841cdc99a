// A tags file for tessel-pack: read or refused with a FormatError; every rule's glob is then matched
// against a few locations (the matcher backtracks, so it must stay sound on any glob).
#include "pack/TagRules.h"
#include "runtime/Errors.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto rules = Pack::ParseTagRules(text);
        for (const char* location : {"Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes", "a", ""}) Pack::TagsOf(rules, location);
    } catch (const Runtime::FormatError&) {
    }
    return 0;
}
