#include "runtime/ModuleLoader.h"
#include "tessel/Reflect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ScannedNames(const Tessel::TypeScan& scan) {
    std::vector<std::string> names;
    for (const Runtime::Type* type : scan) names.push_back(type->GetAssembly()->Name() + "/" + type->Name());
    return names;
}

// Only this test loads the gamma module.
TEST(ModuleScan, ALoadedModuleAddsItsAssemblyAndTypesToTheScanInLoadOrder) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    const auto before = ScannedNames(Tessel::Reflect::GetAllTypes());
    const Tessel::TypeScan scanBeforeLoad = Tessel::Reflect::GetAllTypes();
    const Runtime::Assembly& gamma = Runtime::LoadModule(GAMMA_MODULE);
    EXPECT_TRUE(Tessel::Reflect::IsUserAssembly(&gamma));

    const auto after = ScannedNames(Tessel::Reflect::GetAllTypes());
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "earlier assemblies keep their place";
    EXPECT_EQ(after[after.size() - 2], "Tests.Module.Gamma/Gem");
    EXPECT_EQ(after.back(), "Tests.Module.Gamma/Ring");
    EXPECT_EQ(ScannedNames(scanBeforeLoad), before) << "a scan lists the assemblies of its call";
}

}  // namespace
