/*
 * Checks which events run the GUI code, where elements are placed and what is refused. A frame
 * makes one pass for layout, one for each queued pointer event and one for repaint, and each pass
 * leaves a record of its elements that the tests read after RunFrame. The layout calls take their
 * context from the pass in progress, so outside one they raise an error. Skin and screen settings
 * are made on the GUI system before the frame that should use them.
 */
#include "GuiFixture.h"

#include "gui/Events.h"
#include "gui/Layout.h"
#include "gui/Screen.h"
#include "gui/Skin.h"
#include "runtime/Errors.h"

#include <functional>
#include <string>
#include <vector>

namespace GuiTests {
namespace {

using Gui::EventKind;
using Gui::Rect;
namespace Layout = Gui::Layout;

TEST_F(GuiFixture, EveryFrameRunsTheEnabledComponentsOnceForLayoutEachPointerEventAndRepaint) {
    std::vector<EventKind> seen;
    panel->gui = [&] { seen.push_back(Gui::CurrentEvent()); };
    player.RunFrame();
    EXPECT_EQ(seen, (std::vector<EventKind>{EventKind::Layout, EventKind::Repaint}));

    seen.clear();
    // Both events are at the same point in the same frame, and still each gets its own pass
    // instead of being merged.
    gui->PointerDown(1, 1);
    gui->PointerUp(1, 1);
    player.RunFrame();
    EXPECT_EQ(seen, (std::vector<EventKind>{EventKind::Layout, EventKind::Input, EventKind::Input, EventKind::Repaint}));

    seen.clear();
    panel->SetEnabled(false);
    player.RunFrame();
    EXPECT_TRUE(seen.empty());
    // The two are layout and repaint. Disabling the component stops its code, not the frame's
    // events.
    EXPECT_EQ(gui->LastFrame().size(), 2u) << "the events still run, for the other components";
}

TEST_F(GuiFixture, SkinEventAndElementsRaiseOutsideAGuiPass) {
    struct Row {
        const char* what;
        std::function<void()> call;
    };
    // No frame is running while these are called, so each must fail by itself without relying on
    // an earlier call.
    const Row rows[] = {
        {"skin", [] { (void)Gui::CurrentSkin(); }},
        {"event", [] { (void)Gui::CurrentEvent(); }},
        {"area", [] { Layout::OpenArea({0, 0, 10, 10}); }},
        {"button", [] { (void)Layout::Button("x"); }},
        {"label", [] { Layout::Label("x", Gui::Style()); }},
        {"slider", [] { (void)Layout::Slider(0, 0, 1); }},
        {"gap", [] { Layout::Gap(3); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_THROW(row.call(), Runtime::InvalidOperationError);
    }
    EXPECT_FALSE(Gui::InGuiPass());
    // The same skin is there during a pass.
    panel->gui = [&] { EXPECT_EQ(&Gui::CurrentSkin(), &gui->GetSkin()); };
    player.RunFrame();
}

TEST_F(GuiFixture, ElementsStackInsideTheirAreaWithFixedSizesOverridingTheNaturalOnes) {
    // Spacing and font size are fixed here because the expected positions below are computed from
    // them.
    gui->GetSkin().spacing = 4;
    gui->GetSkin().defaultFontSize = 13;
    Gui::Style plain;
    plain.fontSize = 20;
    plain.padding = 2;
    panel->gui = [&] {
        Layout::OpenArea({32, 80, 320, 640});
        (void)Layout::Button("a", plain, {Gui::FixedWidth(100), Gui::FixedHeight(30)});
        Layout::Label("b", plain);                      // natural: 20 + 2 * 2
        // An empty text still takes a full line of its font's height, here the skin's because the
        // style sets none.
        Layout::Label("", Gui::Style());                // the skin's 13 pixels
        (void)Layout::Slider(5, 0, 10, {Gui::FixedHeight(0)});
        Layout::Gap(64);
        (void)Layout::Button("c", plain, {Gui::FixedHeight(7.5f)});
        Layout::CloseArea();
        Layout::Label("outside", plain);                // back on the screen, from its top
    };
    player.RunFrame();
    struct Row {
        Gui::ElementKind kind;
        Rect rect;
    };
    // Each top is the previous top plus its height plus the spacing of 4: 80 + 30 + 4 = 114, then
    // 114 + 24 + 4 = 142, then 142 + 13 + 4 = 159. The slider of height 0 still gets its spacing,
    // giving 163. The gap adds no spacing after itself, so the last button is at 163 + 64 = 227.
    // Elements without a fixed width take the area's 320.
    const Row expected[] = {
        {Gui::ElementKind::Area, {32, 80, 320, 640}},
        {Gui::ElementKind::Button, {32, 80, 100, 30}},
        {Gui::ElementKind::Label, {32, 114, 320, 24}},
        {Gui::ElementKind::Label, {32, 142, 320, 13}},
        {Gui::ElementKind::Slider, {32, 159, 320, 0}},
        {Gui::ElementKind::Gap, {32, 163, 320, 64}},
        {Gui::ElementKind::Button, {32, 227, 320, 7.5f}},
        {Gui::ElementKind::Label, {0, 0, 960, 24}},
    };
    // The rectangles must be the same in both passes, so that what is drawn matches what was laid
    // out.
    for (EventKind kind : {EventKind::Layout, EventKind::Repaint}) {
        const auto& elements = Last(kind).elements;
        // Asserted, because the loop indexes the expected rows by the recorded elements.
        ASSERT_EQ(elements.size(), std::size(expected));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(elements[i].kind, expected[i].kind);
            EXPECT_EQ(elements[i].rect, expected[i].rect);
        }
    }
    EXPECT_EQ(Last(EventKind::Repaint).elements[1].text, "a");
    EXPECT_EQ(Last(EventKind::Repaint).elements[4].value, 5) << "a slider nobody holds gives its value back";
}

TEST_F(GuiFixture, ClosingAnAreaThatIsNotOpenRaisesInThePass) {
    bool raised = false;
    panel->gui = [&] {
        // The error is caught inside the GUI code, right at the call, so the flag proves that
        // CloseArea itself raised it during the pass.
        try {
            Layout::CloseArea();
        } catch (const Runtime::InvalidOperationError&) {
            raised = true;
        }
    };
    player.RunFrame();
    EXPECT_TRUE(raised);
}

TEST_F(GuiFixture, ScreenSizeIsThePlayersGuiSizeAndMustBePositive) {
    gui->SetScreenSize(100, 640);
    EXPECT_EQ(Gui::Screen::Width(), 100);
    EXPECT_EQ(Gui::Screen::Height(), 640);
    // Each pair has one good and one bad side, so width and height are shown to be checked
    // separately.
    for (auto [w, h] : {std::pair{0, 640}, std::pair{960, -1}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_THROW(gui->SetScreenSize(w, h), Runtime::ArgumentOutOfRangeError);
    }
    // A refused size leaves the earlier width in place; 960 from the second pair was not taken
    // over.
    EXPECT_EQ(gui->ScreenWidth(), 100);
}

}  // namespace
}  // namespace GuiTests
