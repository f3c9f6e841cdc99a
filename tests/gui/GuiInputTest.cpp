/*
 * Feeds pointer events to a button and a slider and checks what the GUI code gets back. Pointer
 * calls are queued and handled in the next RunFrame, where the panel's code runs once for layout,
 * once for each queued event and once for repaint. The fixture records a value on every one of
 * those runs, so the position in the list tells which event produced it.
 */
#include "GuiFixture.h"

#include "gui/Layout.h"

#include <string>
#include <vector>

namespace GuiTests {
namespace {

using Gui::EventKind;
namespace Layout = Gui::Layout;

// One button at (0, 0, 960, 40) and a slider from 32 to 128 below it at y 44 (0 to 960 wide, 12 high).
class InputTest : public GuiFixture {
protected:
    void SetUp() override {
        // The base set-up must come first, because it creates the panel used on the next line.
        GuiFixture::SetUp();
        panel->gui = [this] {
            Gui::Style style;
            if (Layout::Button("b", style, {Gui::FixedHeight(40)})) presses.push_back(Gui::CurrentEvent());
            // The slider is given 0 on every run, which lies below its range and comes back
            // unchanged while nobody holds it. Any value from 32 to 128 therefore comes from the
            // pointer.
            values.push_back(Layout::Slider(0, 32, 128));
        };
    }
    std::vector<EventKind> presses;
    std::vector<float> values;
};

TEST_F(InputTest, AButtonIsPressedInTheInputEventWhereAPressBegunOnItEndsOnIt) {
    struct Row {
        const char* name;
        float downX, downY, upX, upY;
        bool pressed;
    };
    // The button covers y from 0 up to but not including 40, so a press at exactly 40 misses it.
    const Row rows[] = {
        {"down and up on it", 10, 10, 500, 30, true},
        {"up elsewhere", 10, 10, 10, 300, false},
        {"down elsewhere", 10, 300, 10, 10, false},
        {"on its bottom edge (outside)", 10, 40, 10, 40, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        presses.clear();
        gui->PointerDown(row.downX, row.downY);
        // A move to the midpoint adds an input event between down and up, which must not count as
        // a press.
        gui->PointerMove((row.downX + row.upX) / 2, (row.downY + row.upY) / 2);
        gui->PointerUp(row.upX, row.upY);
        player.RunFrame();
        EXPECT_EQ(presses, row.pressed ? std::vector<EventKind>{EventKind::Input} : std::vector<EventKind>{});
        player.RunFrame();
        EXPECT_EQ(presses.size(), row.pressed ? 1u : 0u) << "a press counts once";
    }
}

TEST_F(InputTest, AHeldSliderFollowsThePointerInEveryEventUntilReleased) {
    // The thumb is 10 wide: x 5 is the left end, 955 the right end.
    gui->PointerDown(480, 50);
    player.RunFrame();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], 0) << "not held yet in the layout event";
    // The thumb's centre travels from 5 to 955, a span of 950. At x 480 that is 475 / 950 = 0.5,
    // so the value is 32 + 0.5 * 96 = 80.
    EXPECT_FLOAT_EQ(values[1], 32 + (475.0f / 950.0f) * 96);
    EXPECT_FLOAT_EQ(values[2], values[1]) << "still held in the repaint";

    values.clear();
    gui->PointerMove(-100, 0);  // beyond the left end: clamped
    gui->PointerUp(2000, 0);    // beyond the right end
    player.RunFrame();
    // The hold lasts into this frame, so the layout event still gives 80. The move gives 32, the
    // release still applies its own position and gives 128, and the repaint is back to the 0
    // passed in. The first entry is compared with itself here and checked on the next line.
    EXPECT_EQ(values, (std::vector<float>{values[0], 32, 128, 0}));
    EXPECT_FLOAT_EQ(values[0], 32 + (475.0f / 950.0f) * 96);

    values.clear();
    player.RunFrame();
    EXPECT_EQ(values, (std::vector<float>{0, 0}));
}

TEST_F(InputTest, APressOnTheButtonDoesNotMoveTheSlider) {
    gui->PointerDown(480, 20);
    gui->PointerMove(900, 20);
    player.RunFrame();
    // Even the slider's left end would give 32, so a 0 shows that it was never held.
    for (float value : values) EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace GuiTests
