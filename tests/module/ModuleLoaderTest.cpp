#include "runtime/ModuleLoader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Runtime::BindingFlags;
using Runtime::TypeOf;

std::vector<std::byte> ReadImage(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> image(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) image[i] = static_cast<std::byte>(bytes[i]);
    return image;
}

std::ptrdiff_t LoadPosition(const Runtime::Assembly& assembly) {
    const auto loaded = Runtime::LoadedAssemblies();
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i] == &assembly) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

TEST(ModuleLoader, AModuleFromAFileRegistersItsAssemblyAndTypesAfterThoseLoaded) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    const std::size_t before = Runtime::LoadedAssemblies().size();
    const Runtime::Assembly& alpha = Runtime::LoadModule(ALPHA_MODULE);
    EXPECT_EQ(alpha.Name(), "Tests.Module.Alpha");
    EXPECT_EQ(LoadPosition(alpha), static_cast<std::ptrdiff_t>(before));
    const auto types = alpha.GetTypes();
    ASSERT_EQ(types.size(), 2U);
    EXPECT_EQ(types[0]->FullName(), "Tests.Module.Gem");
    EXPECT_EQ(types[1]->FullName(), "Tests.Module.Ring");

    // The module's containers and texts are the host's own types: one TypeOf copy for both.
    const auto* facets = types[0]->GetField("facets", BindingFlags::Instance | BindingFlags::Public);
    ASSERT_NE(facets, nullptr);
    EXPECT_EQ(&facets->ValueType(), &TypeOf<std::vector<std::int32_t>>());
    EXPECT_EQ(&types[0]->GetField("cut", BindingFlags::Instance | BindingFlags::Public)->ValueType(),
              &TypeOf<std::string>());
    EXPECT_EQ(&types[1]->GetField("stone", BindingFlags::Instance | BindingFlags::Public)->ValueType(), types[0]);

    // Its records work through the runtime like the host's.
    const Runtime::Object gem = types[0]->CreateDefault();
    types[0]->GetField("carats", BindingFlags::Instance | BindingFlags::Public)->SetText(gem, "3");
    EXPECT_EQ(Runtime::Unbox<std::int32_t>(
                  types[0]->GetField("carats", BindingFlags::Instance | BindingFlags::Public)->GetValue(gem)),
              3);

    EXPECT_EQ(&Runtime::LoadModule(ALPHA_MODULE), &alpha) << "a module already loaded is not loaded again";
}

TEST(ModuleLoader, AModuleFromMemoryLoadsInLoadOrderAfterAnEarlierOne) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    const Runtime::Assembly& alpha = Runtime::LoadModule(ALPHA_MODULE);
    const Runtime::Assembly& beta = Runtime::LoadModule(ReadImage(BETA_MODULE), "beta");
    EXPECT_EQ(beta.Name(), "Tests.Module.Beta");
    EXPECT_GT(LoadPosition(beta), LoadPosition(alpha));
    EXPECT_EQ(beta.GetTypes().size(), 2U);
    EXPECT_NE(beta.GetTypes()[0], alpha.GetTypes()[0]) << "each module has its own types";
}

TEST(ModuleLoader, ImagesThatAreNoModuleAreRefusedWithAClearError) {
    const std::vector<std::byte> good = ReadImage(ALPHA_MODULE);
    ASSERT_GT(good.size(), 4096U);
    std::vector<std::byte> noise(good.size());
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::byte>(i * 7 + 3);
    std::vector<std::byte> foreign = good;
    foreign[18] = std::byte{0x28};  // the machine field: ARM
    const std::vector<std::byte> truncated(good.begin(), good.begin() + 4096);
    const std::vector<std::byte> headerOnly(good.begin(), good.begin() + 64);

    const struct {
        const char* label;
        std::vector<std::byte> image;
    } rows[] = {
        {"empty", {}},
        {"noise", noise},
        {"another processor", foreign},
        {"truncated", truncated},
        {"header only", headerOnly},
        {"no init function", ReadImage(NOT_A_MODULE)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const std::size_t before = Runtime::LoadedAssemblies().size();
        EXPECT_THROW(Runtime::LoadModule(row.image, row.label), Runtime::BadImageFormatError);
        EXPECT_EQ(Runtime::LoadedAssemblies().size(), before);
    }
    EXPECT_THROW(Runtime::LoadModule("/nonexistent/module.so"), Runtime::BadImageFormatError);
    EXPECT_THROW(Runtime::LoadModule(NOT_A_MODULE), Runtime::BadImageFormatError);
    try {
        Runtime::LoadModule(NOT_A_MODULE);
    } catch (const Runtime::BadImageFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("TesselModuleInit"), std::string::npos);
    }
}

}  // namespace
