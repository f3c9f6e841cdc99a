#include "runtime/Assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Runtime::Assembly;
using Runtime::Type;
using Runtime::TypeOf;

TEST(Assembly, RuntimeAssembliesComeFirstWithTheBuiltinTypes) {
    const auto loaded = Runtime::LoadedAssemblies();
    ASSERT_GE(loaded.size(), 2U);
    EXPECT_EQ(loaded[0]->Name(), "corelib");
    EXPECT_EQ(loaded[1]->Name(), "stdlib");
    EXPECT_EQ(loaded[0]->FullName(), "corelib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    const auto core = loaded[0]->GetTypes();
    EXPECT_EQ(core.size(), 14U);
    EXPECT_NE(std::find(core.begin(), core.end(), &TypeOf<double>()), core.end());
    EXPECT_TRUE(loaded[1]->GetTypes().empty()) << "constructed containers are not listed";
}

TEST(Assembly, NewAssembliesAreLoadedInOrderWithTheirDisplayName) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    const auto before = Runtime::LoadedAssemblies();
    Assembly& first = Runtime::RegisterAssembly("Tests.Order.First");
    Assembly& second = Runtime::RegisterAssembly("Tests.Order.Second", "2.3.0.0");
    const auto after = Runtime::LoadedAssemblies();
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after[before.size()], &first);
    EXPECT_EQ(after[before.size() + 1], &second);
    EXPECT_EQ(second.FullName(), "Tests.Order.Second, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(Runtime::FindAssembly("Tests.Order.First"), &first);
    EXPECT_EQ(Runtime::FindAssembly("Tests.Order"), nullptr);
    EXPECT_THROW(Runtime::RegisterAssembly(""), Runtime::ArgumentError);
    EXPECT_THROW(Runtime::RegisterAssembly("A, B"), Runtime::ArgumentError);
}

struct Missing {};
template <int N>
struct Listed {};
template <int N>
struct Orphan : Missing {};

TEST(Assembly, TypesWhoseBaseIsNotRegisteredFailTheListingInPart) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    Assembly& assembly = Runtime::RegisterAssembly("Tests.PartialLoad");
    assembly.Class<Listed<0>>("Tests.Listed0");
    assembly.Class<Listed<1>>("Tests.Listed1");
    assembly.Class<Orphan<2>>("Tests.Orphan2").Base<Missing>();
    assembly.Class<Listed<3>>("Tests.Listed3");
    assembly.Class<Listed<4>>("Tests.Listed4");
    assembly.Class<Listed<5>>("Tests.Listed5");
    assembly.Class<Orphan<6>>("Tests.Orphan6").Base<Missing>();
    assembly.Class<Listed<7>>("Tests.Listed7");
    assembly.Class<Listed<8>>("Tests.Listed8");
    assembly.Class<Listed<9>>("Tests.Listed9");
    ASSERT_EQ(assembly.RegisteredTypes().size(), 10U);
    try {
        assembly.GetTypes();
        FAIL() << "the listing did not fail";
    } catch (const Runtime::ReflectionTypeLoadError& error) {
        const auto& types = error.Types();
        ASSERT_EQ(types.size(), 10U);
        EXPECT_EQ(types[0], &TypeOf<Listed<0>>());
        EXPECT_EQ(types[2], nullptr);
        EXPECT_EQ(types[6], nullptr);
        EXPECT_EQ(types[9], &TypeOf<Listed<9>>());
        EXPECT_EQ(std::count(types.begin(), types.end(), nullptr), 2);
        ASSERT_EQ(error.LoaderMessages().size(), 2U);
        EXPECT_NE(error.LoaderMessages()[0].find("Tests.Orphan2"), std::string::npos);
    }

    // Once the base is registered (its module loaded), the same listing succeeds.
    Runtime::RegisterAssembly("Tests.PartialLoad.Base").Class<Missing>("Tests.Missing");
    EXPECT_EQ(assembly.GetTypes().size(), 10U);
}

template <int N>
struct Sample {
    int value = N;
    std::vector<int> more;
};
template <int N>
struct Derived : Sample<N> {};

// Registers pairs of types, the derived one first so that some listings see its base missing.
template <int... N>
void RegisterSamples(std::integer_sequence<int, N...>) {
    (
        [] {
            auto& assembly = Runtime::RegisterAssembly("Tests.Threads." + std::to_string(N));
            assembly.template Class<Derived<N>>("Tests.Derived" + std::to_string(N)).template Base<Sample<N>>();
            assembly.template Class<Sample<N>>("Tests.Sample" + std::to_string(N))
                .Field("value", &Sample<N>::value)
                .Field("more", &Sample<N>::more);
        }(),
        ...);
}

// Reflection reads may run on any thread while the main thread registers: every listing is a snapshot
// of whole registrations (the thread-sanitizer build checks the reads).
TEST(Assembly, ListingsOnAnotherThreadWhileAssembliesAreRegisteredSeeWholeTypes) {
    Runtime::RegistrationScope scope;  // the test registers again when it runs again
    std::atomic<bool> started{false}, done{false};
    std::size_t fieldsSeen = 0;
    std::thread reader([&] {
        started = true;
        while (!done) {
            for (const Assembly* assembly : Runtime::LoadedAssemblies()) {
                std::vector<const Type*> types;
                try {
                    types = assembly->GetTypes();
                } catch (const Runtime::ReflectionTypeLoadError& error) {
                    types = error.Types();
                }
                for (const Type* type : types) {
                    if (type == nullptr) continue;
                    EXPECT_FALSE(type->FullName().empty());
                    fieldsSeen += type->GetFields(Runtime::BindingFlags::Instance | Runtime::BindingFlags::Public).size();
                }
            }
        }
    });
    while (!started) {
    }
    RegisterSamples(std::make_integer_sequence<int, 24>());
    done = true;
    reader.join();
    EXPECT_EQ(Runtime::FindAssembly("Tests.Threads.23")->GetTypes().size(), 2U);
}

}  // namespace
