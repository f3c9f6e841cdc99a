/*
 * Loads fonts from bytes and then judges drawn text by counting pixels in the rendered image. The
 * drawing tests install GUI code on the panel, turn drawing on and run a frame; the repaint record
 * then says where each text was laid out, and the image says where its colour really landed.
 * Drawing has to be enabled before the frame whose image is wanted.
 */
#include "GuiFixture.h"

#include "gui/Font.h"
#include "gui/Layout.h"
#include "runtime/Errors.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace GuiTests {
namespace {

namespace Layout = Gui::Layout;

// A file that can't be opened yields an empty vector, not an error. The size assertion in the
// first font test stops there if the font path is wrong.
std::vector<std::byte> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> bytes(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<std::byte>(chars[i]);
    return bytes;
}

std::vector<std::byte> Text(const std::string& text) {
    std::vector<std::byte> bytes;
    for (char c : text) bytes.push_back(static_cast<std::byte>(c));
    return bytes;
}

TEST(GuiFont, FontsComeFromTrueTypeFilesAndCollectionsAndNothingElse) {
    const auto font = ReadFile(PANEL_FONT);
    // Besides catching an unreadable file, this guarantees the 200 bytes that the truncated row
    // copies from the front.
    ASSERT_GT(font.size(), 1000u);
    EXPECT_EQ(Gui::Font::FromBytes(font)->FamilyName(), "WenQuanYi Micro Hei");
    EXPECT_EQ(Gui::Font::FromBytes(ReadFile(FONT_COLLECTION))->FamilyName(), "WenQuanYi Micro Hei")
        << "a collection gives its first face";

    struct Row {
        const char* name;
        std::vector<std::byte> bytes;
    };
    const Row bad[] = {
        {"no bytes", {}},
        {"text", Text("not a font at all, just some words")},
        {"a truncated font", std::vector<std::byte>(font.begin(), font.begin() + 200)},
        {"a collection header alone", Text("ttcf\0\1\0\0\0\0\0\1\0\0\0\x10")},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(Gui::Font::FromBytes(row.bytes), Runtime::FormatError);
    }
}

// Two labels in pure green and pure red let one image be split by colour, so each text can be
// checked against its own box. They also cover a loaded font beside the built-in one, and an
// explicit size beside the skin's.
TEST_F(GuiFixture, ARepaintDrawsEachTextsGlyphsInItsColourInsideWhereTheLayoutPutIt) {
    auto font = Gui::Font::FromBytes(ReadFile(PANEL_FONT));
    Gui::Style green;
    green.font = font;
    green.fontSize = 40;
    green.textColour = {0, 1, 0, 1};
    green.alignment = Gui::TextAnchor::MiddleCentre;
    Gui::Style red = green;
    red.textColour = {1, 0, 0, 1};
    red.font = nullptr;  // the built-in font
    red.fontSize = 0;    // at the skin's size
    red.alignment = Gui::TextAnchor::TopLeft;
    panel->gui = [&] {
        Layout::OpenArea({100, 100, 400, 300});
        Layout::Label("清空存档", green, {Gui::FixedHeight(80)});
        Layout::Label("Clear", red);
        Layout::CloseArea();
    };
    gui->EnableDrawing();
    player.RunFrame();
    const Gui::Image& image = gui->LastImage();
    ASSERT_EQ(image.width, 960);
    ASSERT_EQ(image.height, 640);

    const auto& elements = Last(Gui::EventKind::Repaint).elements;
    ASSERT_EQ(elements.size(), 3u);
    struct Row {
        // A reference into the frame's event record, so the rows are used before another frame
        // runs.
        const Gui::LaidOut& element;
        std::uint32_t colour;
    };
    // Element 0 is the area itself, so the labels are 1 and 2. Pixels are packed with red in the
    // highest byte and alpha in the lowest: the style colour {0, 1, 0, 1} becomes 0x00FF00FF.
    const Row rows[] = {{elements[1], 0x00FF00FF}, {elements[2], 0xFF0000FF}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element.text);
        const Gui::Rect& box = row.element.textRect;
        EXPECT_GT(box.width, 0);
        EXPECT_TRUE(box.x >= row.element.rect.x && box.x + box.width <= row.element.rect.x + row.element.rect.width);
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Only exact matches count. A glyph edge blended with the background has another
                // value and is left out of both totals.
                if (image.PixelAt(x, y) != row.colour) continue;
                // The half moves the test point to the pixel's centre, so a pixel on the border of
                // a fractional box is judged by where most of it lies.
                if (box.Contains(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) ++inside;
                else ++outside;
            }
        EXPECT_GT(inside, 20) << "the glyphs are drawn";
        EXPECT_EQ(outside, 0) << "and nowhere else";
    }
    // The centred text sits in the middle of its 80-pixel row.
    const Gui::Rect& centred = elements[1].textRect;
    // The area starts at x 100 and is 400 wide, so its middle is 100 + 200 = 300. The row starts
    // at y 100 and is 80 high, so its middle is 100 + 40 = 140. One pixel of tolerance allows for
    // rounding.
    EXPECT_NEAR(centred.x + centred.width / 2, 300, 1);
    EXPECT_NEAR(centred.y + centred.height / 2, 140, 1);
}

TEST_F(GuiFixture, TextWithGlyphsNotSeenBeforeIsDrawnInTheSameFrame) {
    auto font = Gui::Font::FromBytes(ReadFile(PANEL_FONT));
    std::string text = "加";
    // The text is captured by reference, so assigning it in the loop below changes what the next
    // frame draws.
    panel->gui = [&] {
        Gui::Style style;
        style.font = font;
        style.fontSize = 32;
        style.textColour = {1, 1, 1, 1};
        Layout::Label(text, style, {Gui::FixedHeight(40)});
    };
    gui->EnableDrawing();
    // Runs one frame and returns the laid out width with the number of fully white pixels. Only
    // the top 40 rows are scanned, which is the label's fixed height.
    auto drawn = [&] {
        player.RunFrame();
        const Gui::Rect box = Last(Gui::EventKind::Repaint).elements.at(0).textRect;
        int lit = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < gui->LastImage().width; ++x) lit += gui->LastImage().PixelAt(x, y) == 0xFFFFFFFF ? 1 : 0;
        return std::pair{box.width, lit};
    };
    for (const char* next : {"加", "减50体力", "清空存档"}) {
        SCOPED_TRACE(next);
        text = next;
        // This must be the first frame with the new text. The comparison below draws the same text
        // again, and a glyph that arrived a frame late would change the width or the count.
        const auto first = drawn();
        EXPECT_GT(first.second, 20);
        EXPECT_EQ(first, drawn()) << "the first frame already has every glyph, not a stand-in";
    }
}

TEST_F(GuiFixture, ALastImageIsThereOnlyOnceARepaintWasDrawn) {
    EXPECT_THROW((void)gui->LastImage(), Runtime::InvalidOperationError);
    player.RunFrame();
    EXPECT_THROW((void)gui->LastImage(), Runtime::InvalidOperationError) << "drawing was not asked for";
    gui->EnableDrawing();
    player.RunFrame();
    EXPECT_EQ(gui->LastImage().width, 960);
    // An image exists by now, so this failure comes from the folder that isn't there and not from
    // missing drawing.
    EXPECT_THROW(gui->SaveLastImage("/nonexistent-folder/frame.png"), Runtime::IOError);
}

}  // namespace
}  // namespace GuiTests
