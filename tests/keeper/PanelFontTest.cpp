/*
 * Checks that the panel takes its font from the default asset package, carries on without it when
 * the load fails, and draws its labels where the layout placed them. World wires up a player, a
 * GUI system, an in-memory package and the panel, in the order the panel's setup needs. One test
 * looks at the styles after a frame; the other holds the slider so the buttons have a height,
 * draws a frame and counts pixels in the image.
 */
#include "FontPackage.h"
#include "KeeperProbe.h"

#include "assets/PackageManager.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "gui/GuiSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Gui::EventKind;
using Probe = SavedAvoidStrippedProbe;
using Saved = SavedAvoidStripped<Runtime::Object>;
constexpr const char* FontLocation = "Assets/Res/Aot2Hot/Font/RovFont.ttf";

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct World {
    // With no `font` the package exists but lacks the location, which differs from having no
    // package at all.
    explicit World(const std::optional<std::vector<std::uint8_t>>& font, bool withPackage = true) {
        if (withPackage) {
            package = std::make_shared<BytesPackage>();
            if (font) package->assets[FontLocation] = *font;
            // Set before the player starts the scene, because the panel asks the default package
            // for its font during its setup.
            Assets::PackageManager::SetDefaultPackage(package);
        }
        gui = &player.GetSystem<Gui::GuiSystem>();
        gui->SetScreenSize(960, 640);
        auto scene = std::make_unique<Engine::Scene>("GM");
        panel = &scene->CreateObject("GM").AddComponent<Saved>();
        player.Start(std::move(scene));
    }
    Engine::Player player{{}, std::make_unique<Engine::ManualClock>()};
    std::shared_ptr<BytesPackage> package;
    Gui::GuiSystem* gui = nullptr;
    // Borrowed, like `gui`: the scene and the player own what these point to, so both are valid
    // only as long as `player` lives.
    Saved* panel = nullptr;
};

TEST(PanelFont, TheFontAssetBecomesThePanelFontAndAnythingElseLeavesTheSkinsFont) {
    struct Row {
        const char* name;
        std::optional<std::vector<std::uint8_t>> asset;
        bool withPackage;
        // Whether the styles should end up with a font of their own; a null font in a style leaves
        // the skin's in use.
        bool font;
    };
    const std::string text = "not a font";
    const Row rows[] = {
        {"the font", ReadFile(PANEL_FONT), true, true},
        {"no such asset", std::nullopt, true, false},
        {"an asset that is not a font", std::vector<std::uint8_t>(text.begin(), text.end()), true, false},
        {"no default package", std::nullopt, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        World world(row.asset, row.withPackage);
        world.player.RunFrame();
        for (const Gui::Style* style : {Probe::TextStyle(*world.panel), Probe::ButtonStyle(*world.panel),
                                        Probe::LabelStyle(*world.panel)}) {
            // An ASSERT, as the style is dereferenced next. It also shows that a failed font load
            // does not cut the setup short.
            ASSERT_NE(style, nullptr) << "the setup goes on";
            EXPECT_EQ(style->font != nullptr, row.font);
            if (row.font) {
                EXPECT_EQ(style->font->FamilyName(), "WenQuanYi Micro Hei");
            }
        }
        // Compares the pointers, so an equal font loaded twice would not pass. In the rows without
        // a font both are null.
        EXPECT_EQ(Probe::TextStyle(*world.panel)->font, Probe::LabelStyle(*world.panel)->font) << "one font";
        if (world.package) {
            // Covers the failing rows too, because the package records a handle even when its load
            // fails.
            EXPECT_EQ(world.package->Unreleased(), 0u) << "the load handle is released";
        }
    }
}

TEST(PanelPicture, TheDrawnPanelHoldsEachLabelsGlyphsWhereTheLayoutPutThem) {
    World world(ReadFile(PANEL_FONT));
    world.player.RunFrame();
    // Element 3 is the slider, after the area, the close button and the label. The rectangle is
    // copied because the next frame makes new records.
    const Gui::Rect slider = world.gui->LastEvent(EventKind::Layout)->elements.at(3).rect;
    // Aims at value 48 on a scale that starts at 32 and spans 96: (48 - 32) / 96 is one sixth of
    // the track less the 10 pixel thumb. On a track 320 wide that is 5 + 310 / 6, about 56.7
    // pixels from its left. The pointer is not released, so the value still holds in the repaint.
    world.gui->PointerDown(slider.x + 5 + (48.0f - 32) / 96 * (slider.width - 10), slider.y);
    world.gui->EnableDrawing();
    world.player.RunFrame();
    const Gui::Image& image = world.gui->LastImage();

    std::vector<Gui::LaidOut> buttons;
    for (const auto& element : world.gui->LastEvent(EventKind::Repaint)->elements)
        if (element.kind == Gui::ElementKind::Button) buttons.push_back(element);
    // The close button, the seven action buttons and the clear button; the loop below relies on
    // this order.
    ASSERT_EQ(buttons.size(), 9u);
    const std::uint32_t green = 0x00FF00FF;
    auto inText = [&](int x, int y) {
        // Tests the pixel's centre, half a pixel in from its corner, so a pixel on a box's border
        // belongs to the side that holds its centre.
        for (const auto& button : buttons)
            if (button.textRect.Contains(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) return true;
        return false;
    };
    int stray = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.PixelAt(x, y) == green && !inText(x, y)) ++stray;
    EXPECT_EQ(stray, 0) << "green only where a button's text is";
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.text);
        if (button.rect.height == 0) continue;  // the close button, laid out before the slider moved
        EXPECT_EQ(button.style.fontSize, 48);
        // buttons[0] is the close button, which has no height here, so the first action button
        // serves as the reference.
        EXPECT_EQ(button.rect.height, buttons[1].rect.height);
        const Gui::Rect& box = button.textRect;
        ASSERT_GT(box.width, 0);
        // Counts exact matches only, so a pixel blended with the background at a glyph's edge
        // would not add to the total.
        int glyphs = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
                glyphs += image.PixelAt(x, y) == green ? 1 : 0;
        EXPECT_GT(glyphs, 30) << "its glyphs are drawn";
        // Centred in its button.
        EXPECT_NEAR(box.x + box.width / 2, button.rect.x + button.rect.width / 2, 1);
    }
}

}  // namespace
