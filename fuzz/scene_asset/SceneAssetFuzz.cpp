// A scene asset arrives with a package: any bytes give a scene or a FormatError, nothing else.
#include "engine/EngineTypes.h"
#include "engine/SceneAsset.h"

#include "runtime/Assembly.h"
#include "runtime/Errors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

class Marker final : public Engine::Behaviour {
public:
    std::string label;
    std::int32_t count = 0;
    bool on = false;
};

// Registered as a struct with no Behaviour base, so the input can also name a known type that is
// not a component.
struct Plain {
    std::int32_t value = 0;
};

}  // namespace

// libFuzzer calls this once before the first input, so the types are registered a single time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::RegisterEngineTypes();
    auto& assembly = Runtime::RegisterAssembly("Fuzz");
    assembly.Class<Marker>("Fuzz.Marker")
        .Base<Engine::Behaviour>()
        .Field("label", &Marker::label)
        .Field("count", &Marker::count)
        .Field("on", &Marker::on);
    assembly.Struct<Plain>("Fuzz.Plain").Field("value", &Plain::value);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The scene is discarded; only how the read ends matters. An exception other than FormatError
    // escapes and stops the run.
    try {
        (void)Engine::ReadSceneAsset("Fuzz", std::as_bytes(std::span(data, size)));
    } catch (const Runtime::FormatError&) {
    }
    return 0;
}
