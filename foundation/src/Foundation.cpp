#include "tessel/Foundation.h"

#include "runtime/Assembly.h"
#include "tessel/StringConvert.h"

namespace Tessel {

const Runtime::Assembly& FoundationAssembly() {
    // An assembly of that name loaded before (by a host or a test that named it) is taken as the
    // framework's own, since registering the name twice fails.
    static const Runtime::Assembly& assembly = []() -> const Runtime::Assembly& {
        if (const Runtime::Assembly* loaded = Runtime::FindAssembly("Tessel.Foundation")) return *loaded;
        return Runtime::RegisterAssembly("Tessel.Foundation");
    }();
    return assembly;
}

void InitFoundation() {
    static const bool initialised = [] {
        FoundationAssembly();
        StringConvert::RegisterBuiltins();
        return true;
    }();
    (void)initialised;
}

}  // namespace Tessel
