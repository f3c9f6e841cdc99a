// A hot-update module that calls operations the client keeps for it, and reports what they gave
// through the static fields of its one registered type.
#include "keeper/EngineObject.h"
#include "keeper/SavedAvoidStripped.h"
#include "runtime/Errors.h"
#include "runtime/ModuleLoader.h"
#include "tessel/IListUtils.h"
#include "tessel/IReadOnlyListUtils.h"
#include "tessel/StringConvert.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Keeper::EngineObject;

// Static, so the test can read the fields by name through reflection without an instance, and
// without linking against this module.
struct HotResults {
    static std::int32_t indexOfEngineObject;
    static std::int32_t indexOfInt;
    static bool containsInt;
    static std::int32_t findIndexOfNull;
    static std::int32_t parsed;
    static std::vector<std::int32_t> shuffled;
    static bool objsRaised;
    static std::int32_t holderSlot6;
    // Where the module found the kept IndexOf over engine objects and the function-object holder.
    static std::uint64_t indexOfAddress;
    static std::uint64_t holderAddress;
};
// The starting values differ from the ones the test expects, so a field that Run never reached
// shows up. For the indexes, -2 is neither a position nor the customary -1 for "not found".
std::int32_t HotResults::indexOfEngineObject = -2;
std::int32_t HotResults::indexOfInt = -2;
bool HotResults::containsInt = false;
std::int32_t HotResults::findIndexOfNull = -2;
std::int32_t HotResults::parsed = 0;
std::vector<std::int32_t> HotResults::shuffled;
bool HotResults::objsRaised = false;
std::int32_t HotResults::holderSlot6 = 0;
std::uint64_t HotResults::indexOfAddress = 0;
std::uint64_t HotResults::holderAddress = 0;

// Calls each kept operation with input whose answer is known in advance and stores the answer; the
// comparing is left to the test that loads the module.
void Run() {
    using Tessel::IListUtils;
    using Tessel::IReadOnlyListUtils;
    // The null in the middle is what FindIndex looks for below, giving 1, and objects[2] gives
    // IndexOf the answer 2.
    const std::vector<EngineObject> objects{std::make_shared<Engine::SceneObject>("a"), nullptr,
                                            std::make_shared<Engine::SceneObject>("b")};
    HotResults::indexOfEngineObject = IReadOnlyListUtils::IndexOf(objects, objects[2]);
    const std::vector<std::int32_t> numbers{5, 6, 7};
    HotResults::indexOfInt = IReadOnlyListUtils::IndexOf(numbers, 7);
    HotResults::containsInt = IReadOnlyListUtils::Contains(numbers, 6);
    HotResults::findIndexOfNull = IReadOnlyListUtils::FindIndex(
        objects, std::function<bool(const EngineObject&)>([](const EngineObject& o) { return o == nullptr; }));
    HotResults::parsed = Tessel::StringConvert::To<std::int32_t>("42");
    std::vector<std::int32_t> deck{1, 2, 3, 4};
    // A random source that returns 0 makes the result predictable. Swapping place 0 with the last
    // place, then with the one before it, and so on, turns 1,2,3,4 into 4,2,3,1, then 3,2,4,1,
    // then 2,3,4,1, the order the test expects.
    IListUtils::Shuffle(deck, std::function<int(int)>([](int) { return 0; }));
    HotResults::shuffled = deck;

    using Saved = SavedAvoidStripped<Runtime::Object>;
    Saved::Objs objs;
    // Only the expected error type is caught; another one would leave Run and the module's
    // initialiser.
    try {
        (void)objs.CanRead();
    } catch (const Runtime::NotImplementedError&) {
        HotResults::objsRaised = true;
    }
    auto& holder = Saved::FunctionHolder::Instance();
    HotResults::holderSlot6 = holder.Get<6>()(99);
    // Addresses are stored as integers so they can be registered as plain fields. They equal the
    // client's only if the module binds to the client's instantiations and does not carry copies
    // of its own.
    HotResults::indexOfAddress = reinterpret_cast<std::uint64_t>(&IReadOnlyListUtils::IndexOf<std::vector<EngineObject>>);
    HotResults::holderAddress = reinterpret_cast<std::uint64_t>(&holder);
}

}  // namespace

// The fields are registered by address, so the values that Run writes afterwards are the ones a
// reader gets.
TESSEL_MODULE_INIT {
    auto& assembly = Runtime::RegisterAssembly("Tests.Keeper.Hot");
    assembly.Class<HotResults>("Tests.Keeper.HotResults")
        .StaticField("indexOfEngineObject", &HotResults::indexOfEngineObject)
        .StaticField("indexOfInt", &HotResults::indexOfInt)
        .StaticField("containsInt", &HotResults::containsInt)
        .StaticField("findIndexOfNull", &HotResults::findIndexOfNull)
        .StaticField("parsed", &HotResults::parsed)
        .StaticField("shuffled", &HotResults::shuffled)
        .StaticField("objsRaised", &HotResults::objsRaised)
        .StaticField("holderSlot6", &HotResults::holderSlot6)
        .StaticField("indexOfAddress", &HotResults::indexOfAddress)
        .StaticField("holderAddress", &HotResults::holderAddress);
    Run();
}
