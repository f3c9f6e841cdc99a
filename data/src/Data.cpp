#include "tessel/Foundation.h"
#include "tessel/data/Keys.h"
#include "tessel/data/Record.h"

#include "runtime/Assembly.h"

namespace Tessel::Data {

namespace {

Runtime::Assembly& OwnAssembly() {
    // An assembly of that name loaded before (by a host that named it) is taken as the layer's own,
    // since registering the name twice fails.
    static Runtime::Assembly& assembly = []() -> Runtime::Assembly& {
        for (const Runtime::Assembly* loaded : Runtime::LoadedAssemblies())
            if (loaded->Name() == "Tessel.Data") return const_cast<Runtime::Assembly&>(*loaded);
        return Runtime::RegisterAssembly("Tessel.Data");
    }();
    return assembly;
}

}  // namespace

const Runtime::Assembly& DataAssembly() { return OwnAssembly(); }

void InitData() {
    static const bool initialised = [] {
        InitFoundation();
        Runtime::Assembly& assembly = OwnAssembly();
        assembly.Class<Record>("Tessel.Data.Record");
        assembly.Interface<INest>("Tessel.Data.INest");
        return true;
    }();
    (void)initialised;
}

namespace Detail {

void DescribeKeyInterface(Runtime::TypeSetup& setup, const char* name, std::vector<const Runtime::Type*> arguments,
                          const Runtime::Type* keyBase, void* (*toKeyBase)(void*)) {
    setup.Kind(Runtime::TypeKind::Interface)
        .FullName("Tessel.Data." + Runtime::Detail::GenericName(name, arguments))
        .GenericArguments(std::move(arguments))
        .Assembly(&OwnAssembly())
        .Defined(true);
    if (keyBase != nullptr) setup.AddInterface(*keyBase, toKeyBase);
}

}  // namespace Detail

}  // namespace Tessel::Data
