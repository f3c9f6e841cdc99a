/*
 * Checks the panel's setup, its layout in each kind of GUI event, and how it answers the slider
 * and button presses. The fixture places the panel between two hook components, so a test can run
 * code just before or just after the panel's own GUI pass. Frames are run one by one and the GUI
 * system's event records are then inspected, together with the panel's fields read through the
 * probe. Button size restarts at zero in each event, so sizes appear only in events where the
 * slider reports a value.
 */
#include "KeeperProbe.h"

#include "engine/Player.h"
#include "engine/Scene.h"
#include "gui/GuiSystem.h"
#include "gui/Layout.h"
#include "gui/Skin.h"
#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Gui::EventKind;
using Probe = SavedAvoidStrippedProbe;
using Saved = SavedAvoidStripped<Runtime::Object>;

// In layout order: entry i is element 4 + i of an event record.
const char* const PanelButtons[] = {"减1星星", "减5星星", "加1星星", "加5星星", "加10000金币", "减50体力", "加50体力"};

// Lets a test run code inside a GUI event, the only time the skin can be read.
class Hook : public Engine::Behaviour {
public:
    std::function<void()> gui;

protected:
    void OnGui() override {
        // The function is empty until a test sets it, and calling an empty std::function throws.
        if (gui) gui();
    }
};

// A player with a GUI whose scene holds the panel (after an optional hook that runs before it) and an
// observer that runs after it in every GUI event.
class PanelTest : public ::testing::Test {
protected:
    // The order of the AddComponent calls is the order of the GUI calls, so it must stay before,
    // panel, after. The screen size is set before the start because the panel's setup reads it
    // once and keeps the rectangle.
    void Start(int width, int height) {
        auto scene = std::make_unique<Engine::Scene>("Panel");
        auto& object = scene->CreateObject("GM");
        before = &object.AddComponent<Hook>();
        panel = &object.AddComponent<Saved>();
        after = &object.AddComponent<Hook>();
        gui = &player.GetSystem<Gui::GuiSystem>();
        gui->SetScreenSize(width, height);
        player.Start(std::move(scene));
    }

    // Needs a frame that has already produced an event of this kind, since the pointer is
    // dereferenced unchecked.
    const Gui::EventRecord& Last(EventKind kind) const { return *gui->LastEvent(kind); }

    // The panel's elements of an event, without the hooks' (they lay out nothing).
    static const Gui::LaidOut& Element(const Gui::EventRecord& record, std::size_t index) {
        // at() throws when an element is missing, so a short record fails the test instead of
        // reading past its end.
        return record.elements.at(index);
    }

    Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
    // This and the pointers below are borrowed from the player and its scene, and are null until
    // Start.
    Gui::GuiSystem* gui = nullptr;
    Hook* before = nullptr;
    Saved* panel = nullptr;
    Hook* after = nullptr;
};

TEST_F(PanelTest, SetupBuildsTheThreeStylesFromTheSkinAndTheRectangleByIntegerDivision) {
    struct Row {
        int width, height;
        Gui::Rect rect;
    };
    // The rectangle is 32, height / 8, width / 3, height, with remainders dropped: 961 x 647 gives
    // 647 / 8 = 80 and 961 / 3 = 320, and 2 x 7 gives 0 for both.
    const Row rows[] = {
        {960, 640, {32, 80, 320, 640}},
        {100, 640, {32, 80, 33, 640}},
        {961, 647, {32, 80, 320, 647}},
        {2, 7, {32, 0, 0, 7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        // Each row needs a fresh panel and screen, so it gets its own player; the fixture's is not
        // started in this test.
        Engine::Player local{{}, std::make_unique<Engine::ManualClock>()};
        auto scene = std::make_unique<Engine::Scene>("Setup");
        auto& object = scene->CreateObject("GM");
        auto& hook = object.AddComponent<Hook>();
        auto& saved = object.AddComponent<Saved>();
        saved.SetEnabled(false);  // only the setup runs, from the hook's pass
        local.GetSystem<Gui::GuiSystem>().SetScreenSize(row.width, row.height);
        local.Start(std::move(scene));
        EXPECT_EQ(Probe::Rect(saved), Gui::Rect{}) << "all zeros before the setup";
        EXPECT_EQ(Probe::TextStyle(saved), nullptr);
        // A frame has several GUI events. Acting on the layout event alone runs the setup once.
        hook.gui = [&] {
            if (Gui::CurrentEvent() == EventKind::Layout) Probe::InitGUI(saved);
        };
        local.RunFrame();
        EXPECT_EQ(Probe::Rect(saved), row.rect);

        const Gui::Skin& skin = local.GetSystem<Gui::GuiSystem>().GetSkin();
        struct StyleRow {
            const char* name;
            const Gui::Style* style;
            // A reference to the skin's own style, not a copy, because its address is compared
            // below.
            const Gui::Style& copied;
            Gui::Colour colour;
            std::uint32_t rgba8;
            Gui::TextAnchor alignment;
        };
        // The fractions are bytes over 255: 0.92156863 is 235 / 255, or EB, and 0.015686275 is 4 /
        // 255, or 04, which gives FFEB04FF.
        const StyleRow styles[] = {
            {"text", Probe::TextStyle(saved), skin.textField, {1.0f, 0.92156863f, 0.015686275f, 1.0f}, 0xFFEB04FF,
             Gui::TextAnchor::MiddleLeft},
            {"button", Probe::ButtonStyle(saved), skin.button, {0, 1, 0, 1}, 0x00FF00FF, Gui::TextAnchor::MiddleCentre},
            {"label", Probe::LabelStyle(saved), skin.label, {1, 0, 0, 1}, 0xFF0000FF, Gui::TextAnchor::MiddleCentre},
        };
        for (const auto& style : styles) {
            SCOPED_TRACE(style.name);
            ASSERT_NE(style.style, nullptr);
            EXPECT_EQ(style.style->textColour, style.colour);
            EXPECT_EQ(style.style->textColour.ToRgba8(), style.rgba8);
            EXPECT_EQ(style.style->fontSize, 32);
            EXPECT_EQ(style.style->alignment, style.alignment);
            EXPECT_EQ(style.style->background, style.copied.background) << "a copy of the skin's style";
            EXPECT_EQ(style.style->padding, style.copied.padding);
            // Were the panel to hold the skin's own style, changing its font size would change the
            // skin for everything else drawn with it.
            EXPECT_NE(style.style, &style.copied);
        }
    }
}

TEST_F(PanelTest, ReadingTheSkinOutsideAGuiPassRaisesAndSetsNothing) {
    Start(960, 640);
    panel->SetEnabled(false);
    // Called straight from the test, with no GUI event under way. The checks after it show that
    // the error comes before the first field is written, so no half-finished setup remains.
    EXPECT_THROW(Probe::InitGUI(*panel), Runtime::InvalidOperationError);
    EXPECT_EQ(Probe::TextStyle(*panel), nullptr);
    EXPECT_EQ(Probe::Rect(*panel), Gui::Rect{});
}

TEST_F(PanelTest, EveryPassLaysThePanelOutFromAStartingSizeOfZero) {
    Start(960, 640);
    player.RunFrames(2);
    for (EventKind kind : {EventKind::Layout, EventKind::Repaint}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const auto& record = Last(kind);
        // One area, the close button, a label, the slider, seven buttons, a gap and the clear
        // button make 13.
        ASSERT_EQ(record.elements.size(), 13u);
        EXPECT_EQ(Element(record, 0).kind, Gui::ElementKind::Area);
        EXPECT_EQ(Element(record, 0).rect, (Gui::Rect{32, 80, 320, 640}));
        const auto& close = Element(record, 1);
        EXPECT_EQ(close.text, "关闭GM工具");
        EXPECT_EQ(close.rect, (Gui::Rect{32, 80, 320, 0}));
        EXPECT_EQ(close.style.textColour, (Gui::Colour{0, 1, 0, 1}));
        const auto& label = Element(record, 2);
        EXPECT_EQ(label.kind, Gui::ElementKind::Label);
        EXPECT_EQ(label.text, "");
        EXPECT_EQ(label.style.fontSize, 0) << "a style of default settings";
        EXPECT_EQ(label.style.font, nullptr);
        const auto& slider = Element(record, 3);
        EXPECT_EQ(slider.kind, Gui::ElementKind::Slider);
        // Without input the slider hands back the 0 it was given, although its scale starts at 32;
        // it does not raise the value to its lower end.
        EXPECT_EQ(slider.value, 0);
        EXPECT_EQ(slider.rect.height, 0);
        for (std::size_t i = 0; i < 7; ++i) {
            const auto& button = Element(record, 4 + i);
            SCOPED_TRACE(button.text);
            EXPECT_EQ(button.text, PanelButtons[i]);
            EXPECT_EQ(button.rect.width, 320);
            EXPECT_EQ(button.rect.height, 0);
            EXPECT_EQ(button.style.fontSize, 0);
        }
        EXPECT_EQ(Element(record, 11).kind, Gui::ElementKind::Gap);
        // The gap has a fixed size and does not depend on the slider, so it is the one element in
        // the column with a height here.
        EXPECT_EQ(Element(record, 11).rect.height, 64);
        EXPECT_EQ(Element(record, 12).text, "清空存档");
        EXPECT_EQ(Element(record, 12).rect.y, Element(record, 11).rect.y + 64);
    }
    // The pass overwrites the 32 that the setup gave the text and button styles with the slider's
    // 0.
    EXPECT_EQ(Probe::TextStyle(*panel)->fontSize, 0);
    EXPECT_EQ(Probe::ButtonStyle(*panel)->fontSize, 0);
    EXPECT_EQ(Probe::LabelStyle(*panel)->fontSize, 32) << "the pass leaves the label style alone";
}

TEST_F(PanelTest, ASliderMovedTo100Point7SetsBothFontSizesTo100AndTheButtonHeightsInThatEventOnly) {
    Start(960, 640);
    struct Seen {
        EventKind kind;
        int text, button;
    };
    std::vector<Seen> seen;
    // Runs after the panel in the same event, so it notes the sizes that the panel's pass has just
    // set.
    after->gui = [&] {
        seen.push_back({Gui::CurrentEvent(), Probe::TextStyle(*panel)->fontSize, Probe::ButtonStyle(*panel)->fontSize});
    };
    player.RunFrame();
    // Copied, as the next frame replaces the records.
    const Gui::Rect track = Element(Last(EventKind::Layout), 3).rect;
    // Value = 32 + (x - left - 5) / (width - 10) * 96 for a thumb 10 pixels wide.
    const float x = track.x + 5 + (100.7f - 32) / 96 * (track.width - 10);
    // Drops what the first frame noted, so the list holds only the frame with the press.
    seen.clear();
    gui->PointerDown(x, track.y);
    gui->PointerUp(x, track.y);
    player.RunFrame();

    // Layout, one input event each for the press and the release, then repaint.
    ASSERT_EQ(seen.size(), 4u);
    const Gui::EventRecord& moved = gui->LastFrame()[1];
    ASSERT_EQ(moved.kind, EventKind::Input);
    const float size = Element(moved, 3).value;
    EXPECT_NEAR(size, 100.7f, 1e-3f);
    // The height keeps the slider's fraction, 100.7, while the font size is a whole number and
    // loses it, giving 100.
    for (std::size_t i = 4; i <= 12; ++i) {
        if (i == 11) continue;  // the gap
        SCOPED_TRACE(Element(moved, i).text);
        EXPECT_EQ(Element(moved, i).rect.height, size);
        EXPECT_EQ(Element(moved, i).style.fontSize, 100);
    }
    EXPECT_EQ(Element(moved, 1).rect.height, 0) << "the close button is laid out before the slider moves";
    struct Expected {
        EventKind kind;
        int size;
    };
    // The release comes at the same place as the press, so it reports 100 as well. The repaint is
    // back at 0 because the size is not carried from one event to the next.
    const Expected expected[] = {{EventKind::Layout, 0}, {EventKind::Input, 100}, {EventKind::Input, 100},
                                 {EventKind::Repaint, 0}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, expected[i].kind);
        EXPECT_EQ(seen[i].text, expected[i].size);
        EXPECT_EQ(seen[i].button, expected[i].size);
    }
    player.RunFrame();
    EXPECT_EQ(Element(Last(EventKind::Repaint), 4).rect.height, 0);
}

TEST_F(PanelTest, PressingAnyButtonChangesNothing) {
    Start(960, 640);
    player.RunFrame();
    // Hold the slider at 64 to give the buttons a size, and take their places.
    const Gui::Rect track = Element(Last(EventKind::Layout), 3).rect;
    // Value 64 lies a third of the way along the scale, (64 - 32) / 96.
    gui->PointerDown(track.x + 5 + (64.0f - 32) / 96 * (track.width - 10), track.y);
    player.RunFrame();
    // Copied while the slider is held, because after the release the buttons lose their height and
    // with it their places.
    std::vector<Gui::LaidOut> buttons;
    for (const auto& element : Last(EventKind::Repaint).elements)
        if (element.kind == Gui::ElementKind::Button) buttons.push_back(element);
    ASSERT_EQ(buttons.size(), 9u);
    gui->PointerUp(0, 0);
    player.RunFrame();

    const Gui::Rect rect = Probe::Rect(*panel);
    // The styles are copied by value for comparing their contents, while `textAt` keeps the
    // address, which would change if the setup ran again.
    const Gui::Style text = *Probe::TextStyle(*panel), button = *Probe::ButtonStyle(*panel),
                     label = *Probe::LabelStyle(*panel);
    const Gui::Style* textAt = Probe::TextStyle(*panel);
    for (const auto& pressed : buttons) {
        SCOPED_TRACE(pressed.text);
        const float cx = pressed.rect.x + pressed.rect.width / 2, cy = pressed.rect.y + pressed.rect.height / 2;
        gui->PointerDown(cx, cy);
        gui->PointerUp(cx, cy);
        // The second frame would show an effect that a press leaves for the frame after it.
        player.RunFrames(2);
        EXPECT_EQ(Probe::Rect(*panel), rect);
        EXPECT_EQ(Probe::TextStyle(*panel), textAt) << "no new setup";
        EXPECT_EQ(Probe::TextStyle(*panel)->textColour, text.textColour);
        EXPECT_EQ(Probe::TextStyle(*panel)->fontSize, text.fontSize);
        EXPECT_EQ(Probe::ButtonStyle(*panel)->fontSize, button.fontSize);
        EXPECT_EQ(Probe::ButtonStyle(*panel)->font, button.font);
        EXPECT_EQ(Probe::LabelStyle(*panel)->fontSize, label.fontSize);
        EXPECT_TRUE(panel->IsEnabled()) << "not even the close button closes it";
        EXPECT_EQ(Last(EventKind::Repaint).elements.size(), 13u);
    }
}

TEST_F(PanelTest, ASecondSetupTakesNewCopiesAndTheScreenSizeAgain) {
    Start(960, 640);
    player.RunFrame();
    // Kept only to be compared as an address; the style it points to is replaced below.
    const Gui::Style* first = Probe::ButtonStyle(*panel);
    gui->SetScreenSize(300, 160);
    EXPECT_EQ(Probe::Rect(*panel), (Gui::Rect{32, 80, 320, 640})) << "the rectangle does not follow the screen";
    // Repeats the setup from inside a layout event, ahead of the panel's own pass, and then clears
    // itself so that it happens once.
    before->gui = [&] {
        if (Gui::CurrentEvent() == EventKind::Layout) Probe::InitGUI(*panel);
        before->gui = nullptr;
    };
    player.RunFrame();
    EXPECT_NE(Probe::ButtonStyle(*panel), first);
    // Taken from the new screen of 300 x 160: 160 / 8 = 20 and 300 / 3 = 100.
    EXPECT_EQ(Probe::Rect(*panel), (Gui::Rect{32, 20, 100, 160}));
}

}  // namespace
