/*
 * Loads the hot module at run time and reads back, through reflection, what its calls to the
 * client's kept operations returned. The module does its work while it loads, so its one
 * registered type already holds the results when LoadModule returns. Results are checked first,
 * then addresses, which show that module and client share the same function and the same holder.
 */
#include "keeper/EngineObject.h"
#include "keeper/KeepLists.h"
#include "keeper/SavedAvoidStripped.h"
#include "runtime/ModuleLoader.h"
#include "runtime/TypeOf.h"
#include "tessel/Foundation.h"
#include "tessel/IReadOnlyListUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Runtime::BindingFlags;

// A static field has no instance, hence the empty object given to GetValue. An unknown name throws
// with that name in the message, so a misspelt field is not taken for a wrong result.
template <class V>
V Read(const Runtime::Type& type, const char* field) {
    const auto* info = type.GetField(field, BindingFlags::Static | BindingFlags::Public);
    if (info == nullptr) throw std::logic_error(std::string("no field ") + field);
    return Runtime::Unbox<V>(info->GetValue({}));
}

TEST(KeeperHotModule, AHotModuleLoadedAtRunTimeCallsTheClientsKeptOperations) {
    Tessel::InitFoundation();  // as the client does at start, before any module
    const Runtime::Assembly& hot = Runtime::LoadModule(KEEPER_HOT_MODULE);
    const auto types = hot.GetTypes();
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(types.size(), 1u);
    const Runtime::Type& results = *types[0];

    EXPECT_EQ(Read<std::int32_t>(results, "indexOfEngineObject"), 2);
    EXPECT_EQ(Read<std::int32_t>(results, "indexOfInt"), 2);
    EXPECT_TRUE(Read<bool>(results, "containsInt"));
    EXPECT_EQ(Read<std::int32_t>(results, "findIndexOfNull"), 1);
    EXPECT_EQ(Read<std::int32_t>(results, "parsed"), 42);
    EXPECT_EQ(Read<std::vector<std::int32_t>>(results, "shuffled"), (std::vector<std::int32_t>{2, 3, 4, 1}));
    EXPECT_TRUE(Read<bool>(results, "objsRaised"));
    EXPECT_EQ(Read<std::int32_t>(results, "holderSlot6"), 1);

    // What the module called is the client's own copy, the one in the table of kept operations.
    using Kept = std::vector<Keeper::EngineObject>;
    // Equal results alone could come from a second copy compiled into the module; equal addresses
    // rule that out.
    EXPECT_EQ(Read<std::uint64_t>(results, "indexOfAddress"),
              reinterpret_cast<std::uint64_t>(&Tessel::IReadOnlyListUtils::IndexOf<Kept>));
    EXPECT_EQ(Read<std::uint64_t>(results, "holderAddress"),
              reinterpret_cast<std::uint64_t>(&SavedAvoidStripped<Runtime::Object>::FunctionHolder::Instance()))
        << "one holder for the instantiation, shared with the module";
    // The names are compared by content through string_view, since comparing the pointers of two
    // literals would prove nothing.
    bool listed = false;
    for (const auto& kept : Keeper::KeptOperations())
        listed = listed || std::string_view(kept.name) == "IReadOnlyListUtils.IndexOf<EngineObject>";
    EXPECT_TRUE(listed);
}

}  // namespace
