// A package manifest from a server: it is read, or refused with a FormatError; whatever it reads back
// names no file outside the cache and writes back to the same manifest.
#include "assets/Manifest.h"
#include "runtime/Errors.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Assets::Manifest manifest = Assets::ParseManifest(text);
        for (const auto& bundle : manifest.bundles) Assets::CheckFileName(bundle.name, "bundle name");
        if (!(Assets::ParseManifest(Assets::WriteManifest(manifest)) == manifest)) std::abort();
    } catch (const Runtime::FormatError&) {
    }
    return 0;
}
