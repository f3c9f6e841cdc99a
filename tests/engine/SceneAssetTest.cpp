/*
 * Feeds JSON scene text to Engine::ReadSceneAsset and checks either the scene it builds or the
 * error it raises. The component classes here are registered with the runtime under
 * "SceneAssetTest." names, and the JSON refers to them by those strings. Greeters write their
 * creation and destruction into a shared list, which tells a component that was merely built from
 * one whose events ran. The fixture registers the types and empties the list, then a test reads an
 * asset and, when it is accepted, hands the scene to the player to start.
 */
#include "engine/EngineTypes.h"
#include "engine/Player.h"
#include "engine/SceneAsset.h"

#include "runtime/Assembly.h"
#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> events;

// The creation line is built from the fields as they stand when OnCreate runs, so it shows whether
// the asset's values were set by then: "hello" and 3 on object Main give "Main: hello x3".
class Greeter : public Engine::Behaviour {
public:
    std::string greeting;
    std::int32_t times = 0;

protected:
    void OnCreate() override { events.push_back(Owner().Name() + ": " + greeting + " x" + std::to_string(times)); }
    // A greeter that is built and then thrown away with a refused asset must not leave this line
    // either.
    void OnDestroy() override { events.push_back("destroy " + greeting); }
};

// Takes greeting and times from its registered base, so an asset can set inherited and own fields
// on one component.
class LoudGreeter final : public Greeter {
public:
    bool loud = false;
};

class Secretive final : public Engine::Behaviour {
public:
    std::int32_t shown = 0;

    // Registration is a member because &Secretive::hidden can only be named where the private
    // field is accessible.
    static void Register(Runtime::Assembly& assembly) {
        assembly.Class<Secretive>("SceneAssetTest.Secretive")
            .Base<Engine::Behaviour>()
            .Field("shown", &Secretive::shown)
            .Field("hidden", &Secretive::hidden, Runtime::Access::Private);
    }

private:
    std::int32_t hidden = 0;
};

// The pure virtual Run leaves it registered as a component type that no one can instantiate.
class Abstract : public Engine::Behaviour {
public:
    virtual void Run() = 0;
};

// Registered without Engine::Behaviour as a base, so its name is known but does not denote a
// component.
struct NotAComponent {
    std::int32_t value = 0;
};

class NeedsArgument final : public Engine::Behaviour {
public:
    // Declaring this constructor removes the implicit default one, so the type cannot be made from
    // its name alone.
    explicit NeedsArgument(int) {}
};

// The work sits in the initializer of a function-local static, which runs once per process; SetUp
// can therefore call this before each test without registering a name twice.
void RegisterTestTypes() {
    static const bool registered = [] {
        // The engine's types go first, since the test types below name Engine::Behaviour as their
        // base.
        Engine::RegisterEngineTypes();
        auto& assembly = Runtime::RegisterAssembly("SceneAssetTest");
        assembly.Class<Greeter>("SceneAssetTest.Greeter")
            .Base<Engine::Behaviour>()
            .Field("greeting", &Greeter::greeting)
            .Field("times", &Greeter::times);
        assembly.Class<LoudGreeter>("SceneAssetTest.LoudGreeter").Base<Greeter>().Field("loud", &LoudGreeter::loud);
        Secretive::Register(assembly);
        assembly.Class<Abstract>("SceneAssetTest.Abstract").Base<Engine::Behaviour>();
        assembly.Class<NeedsArgument>("SceneAssetTest.NeedsArgument").Base<Engine::Behaviour>();
        assembly.Struct<NotAComponent>("SceneAssetTest.NotAComponent").Field("value", &NotAComponent::value);
        return true;
    }();
    (void)registered;
}

// The span points into the caller's text and copies nothing, so the text must outlive its use.
std::span<const std::byte> Bytes(std::string_view text) { return std::as_bytes(std::span(text.data(), text.size())); }

class SceneAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        events.clear();
    }
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>(0.1)};
};

TEST_F(SceneAssetTest, ObjectsAndComponentsAreMadeByTypeNameAndStartWithTheirFieldsSet) {
    // Field values are JSON strings even for numbers and booleans: "3" ends up as the integer 3
    // and "true" as a bool. "Empty" has no component list and "Plain" gives no fields; both are
    // accepted.
    auto scene = Engine::ReadSceneAsset("Bridge", Bytes(R"({
        "format": "tessel-scene", "version": 1,
        "objects": [
            {"name": "Main", "components": [
                {"type": "SceneAssetTest.Greeter", "fields": {"greeting": "hello", "times": "3"}},
                {"type": "SceneAssetTest.LoudGreeter", "fields": {"greeting": "HEY", "loud": "true"}}
            ]},
            {"name": "Empty"},
            {"name": "Plain", "components": [{"type": "SceneAssetTest.Greeter"}]}
        ]})"));
    ASSERT_EQ(scene->Name(), "Bridge");
    ASSERT_EQ(scene->Objects().size(), 3U);
    EXPECT_FALSE(scene->IsLoaded());
    EXPECT_TRUE(events.empty()) << "no creation event before the scene loads";

    // The scene is inspected through this reference before it is moved into the player, which
    // leaves the local pointer null.
    const auto& main = *scene->Objects()[0];
    ASSERT_EQ(main.Components().size(), 2U);
    auto* loud = dynamic_cast<LoudGreeter*>(main.Components()[1].get());
    ASSERT_NE(loud, nullptr);
    EXPECT_TRUE(loud->loud);
    EXPECT_EQ(scene->Objects()[1]->Name(), "Empty");
    EXPECT_TRUE(scene->Objects()[1]->Components().empty());

    player.Start(std::move(scene));
    // Lines follow object order, then component order. The loud greeter was given no times, hence
    // x0, and Plain's empty greeting leaves two spaces after the colon.
    EXPECT_EQ(events, (std::vector<std::string>{"Main: hello x3", "Main: HEY x0", "Plain:  x0"}));
}

TEST_F(SceneAssetTest, RefusedAssetsSayWhyAndKeepNothing) {
    struct Case {
        const char* label;
        std::string text;
        const char* because;
    };
    // Left open on purpose: the lambda below appends the object list and the closing brace, so a
    // row only spells out the part that is wrong.
    const std::string head = R"({"format": "tessel-scene", "version": 1, "objects": )";
    auto objects = [&](std::string_view body) { return head + std::string(body) + "}"; };
    // The first component is valid and has its field set before the second names an unknown type,
    // so the refusal comes when something has already been made.
    const std::string greeterThenBad = objects(R"([{"name": "A", "components": [
        {"type": "SceneAssetTest.Greeter", "fields": {"greeting": "made"}},
        {"type": "SceneAssetTest.Missing"}]}])");
    // Rows move inward from the document to its header, objects, components and fields. A private
    // field gets the same wording as an unknown one, "no public field".
    const std::vector<Case> cases = {
        {"empty", "", "not a JSON document"},
        {"not JSON", "{\"format\": ", "not a JSON document"},
        {"an array", "[]", "not an object"},
        {"no format", R"({"version": 1, "objects": []})", "\"format\""},
        {"other format", R"({"format": "scene", "version": 1, "objects": []})", "\"format\""},
        {"other version", R"({"format": "tessel-scene", "version": 2, "objects": []})", "\"version\""},
        {"version as text", R"({"format": "tessel-scene", "version": "1", "objects": []})", "\"version\""},
        {"no objects", R"({"format": "tessel-scene", "version": 1})", "\"objects\""},
        {"objects not a list", objects(R"({})"), "\"objects\""},
        {"object not an object", objects(R"([3])"), "object 0 is not an object"},
        {"object without name", objects(R"([{"components": []}])"), "\"name\""},
        {"components not a list", objects(R"([{"name": "A", "components": {}}])"), "\"components\""},
        {"component not an object", objects(R"([{"name": "A", "components": ["x"]}])"), "is not an object"},
        {"component without type", objects(R"([{"name": "A", "components": [{}]}])"), "\"type\""},
        {"unregistered type", greeterThenBad, "no registered type SceneAssetTest.Missing"},
        {"not a component", objects(R"([{"name": "A", "components": [{"type": "SceneAssetTest.NotAComponent"}]}])"), "no component"},
        {"the component base itself", objects(R"([{"name": "A", "components": [{"type": "Engine.Behaviour"}]}])"), "no component"},
        {"abstract component", objects(R"([{"name": "A", "components": [{"type": "SceneAssetTest.Abstract"}]}])"), "cannot be made"},
        {"constructor needs an argument", objects(R"([{"name": "A", "components": [{"type": "SceneAssetTest.NeedsArgument"}]}])"), "cannot be made"},
        {"fields not an object", objects(R"([{"name": "A", "components": [{"type": "SceneAssetTest.Greeter", "fields": []}]}])"), "\"fields\""},
        {"unknown field", objects(R"([{"name": "A", "components": [{"type": "SceneAssetTest.Greeter", "fields": {"colour": "red"}}]}])"), "no public field colour"},
        {"private field", objects(R"([{"name": "A", "components": [{"type": "SceneAssetTest.Secretive", "fields": {"hidden": "1"}}]}])"), "no public field hidden"},
        {"field not text", objects(R"([{"name": "A", "components": [{"type": "SceneAssetTest.Greeter", "fields": {"times": 3}}]}])"), "not given as text"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        events.clear();
        try {
            (void)Engine::ReadSceneAsset("Broken", Bytes(row.text));
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "accepted";
        } catch (const Runtime::FormatError& error) {
            // The message must carry the asset name passed to the call as well as the row's
            // reason.
            EXPECT_NE(std::string(error.what()).find("scene asset Broken: "), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(row.because), std::string::npos) << error.what();
        }
        EXPECT_TRUE(events.empty()) << "a component of a refused asset ran an event";
    }
}

}  // namespace
