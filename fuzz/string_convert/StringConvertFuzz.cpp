// Cell texts come from sheets: any text reads as numbers, lists and dictionaries without a crash, and
// the quick number read agrees with the general parse wherever it takes the whole text.
#include "runtime/Culture.h"
#include "runtime/Errors.h"
#include "runtime/NumberText.h"
#include "tessel/Foundation.h"
#include "tessel/StringConvert.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Tessel::StringConvert;

// The quick read, where it takes the whole text, gives the general parse's value to the bit.
template <class N>
void CheckQuickRead(std::string_view text) {
    N quick{};
    if (!Runtime::TryParsePlainNumber(text, quick)) return;
    N general{};
    if (Runtime::ParseNumber(text, Runtime::Culture::Current(), general) != Runtime::NumberParse::Ok) std::abort();
    if (std::memcmp(&quick, &general, sizeof(N)) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tessel::InitFoundation();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckQuickRead<std::int32_t>(text);
    CheckQuickRead<std::uint8_t>(text);
    CheckQuickRead<std::int64_t>(text);
    CheckQuickRead<float>(text);
    CheckQuickRead<double>(text);
    (void)StringConvert::To<std::int32_t>(text);
    (void)StringConvert::To<double>(text);
    (void)StringConvert::To<bool>(text);
    std::vector<std::int32_t> ints;
    StringConvert::To(text, ints);
    std::vector<float> floats;
    StringConvert::To(text, floats, std::u16string_view(u"|-"));
    // The untyped list reads the same numbers as the typed one.
    const Runtime::Object boxed = StringConvert::To(text, &Runtime::TypeOf<std::vector<std::int32_t>>());
    if (Runtime::Unbox<std::vector<std::int32_t>>(boxed) != ints) std::abort();
    try {
        std::map<std::string, std::int32_t> dictionary;
        StringConvert::To(text, dictionary);
    } catch (const Runtime::DuplicateKeyError&) {
    }
    return 0;
}
