// A player with a GUI and one scene object whose component runs the test's GUI code in every pass.
#pragma once

#include "engine/Player.h"
#include "engine/Scene.h"
#include "gui/GuiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace GuiTests {

class Panel : public Engine::Behaviour {
public:
    std::function<void()> gui;

protected:
    void OnGui() override {
        // Calling an empty std::function throws, so this check lets a test run frames before it
        // sets any GUI code.
        if (gui) gui();
    }
};

class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto scene = std::make_unique<Engine::Scene>("Gui");
        // These non-owning pointers must be taken before the scene is moved into the player, since
        // the local pointer is null afterwards.
        object = &scene->CreateObject("Panel");
        panel = &object->AddComponent<Panel>();
        player.Start(std::move(scene));
        gui = &player.GetSystem<Gui::GuiSystem>();
    }

    // Throws when the kind is absent, so a test fails with a message and callers can use the
    // reference without a null check.
    const Gui::EventRecord& Last(Gui::EventKind kind) const {
        const Gui::EventRecord* record = gui->LastEvent(kind);
        if (record == nullptr) throw std::logic_error("no such event in the last frame");
        return *record;
    }

    Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
    Engine::SceneObject* object = nullptr;
    Panel* panel = nullptr;
    Gui::GuiSystem* gui = nullptr;
};

}  // namespace GuiTests
