// The player system that runs the engine's GUI pass once per GUI event of each frame (layout, one input
// event per pointer event, repaint), keeps the skin and the screen size, takes pointer input that
// tests or a host inject, records what each event laid out, and can draw the repaint into an image.
// It runs headless: drawing goes to a software surface, never to a window.
#pragma once

#include "engine/System.h"
#include "gui/Events.h"
#include "gui/Geometry.h"
#include "gui/Skin.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Player;
}

namespace Gui {

enum class ElementKind { Area, Button, Label, Slider, Gap };

// One element as an event laid it out.
struct LaidOut {
    ElementKind kind = ElementKind::Label;
    Rect rect;
    std::string text;
    // The style it was drawn with (the slider's: the skin's slider style).
    Style style;
    // The font size in pixels after the skin's default was applied.
    float fontPixels = 0;
    // Where the text's glyphs go, in repaint events (empty otherwise, and for elements without text).
    Rect textRect;
    // A slider's value after the event; a button's press.
    float value = 0;
    bool pressed = false;
};

struct EventRecord {
    EventKind kind = EventKind::Layout;
    std::vector<LaidOut> elements;
};

// A drawn frame: RGBA, 8 bits a channel, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint32_t PixelAt(int x, int y) const;
};

namespace Detail {
struct GuiState;
}

class GuiSystem final : public Engine::System {
public:
    // Joins the GUI pass of the player that is current when it is made: add it through that player's
    // GetSystem (Current() does).
    GuiSystem();
    ~GuiSystem() override;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    // The current player's GUI system, added on first use.
    static GuiSystem& Current();

    void Update(const Engine::FrameTime& time) override;

    // Raises Runtime::ArgumentOutOfRangeError unless both are positive.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const;
    int ScreenHeight() const;

    Skin& GetSkin();

    // Pointer events, each delivered as one input event of the next frame, in the order given.
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);

    // What every event of the last frame laid out, in event order.
    const std::vector<EventRecord>& LastFrame() const;
    // The last event of the given kind in the last frame, or null.
    const EventRecord* LastEvent(EventKind kind) const;

    // From the next frame on, repaints are drawn into an image of the screen's size.
    void EnableDrawing();
    // The last repaint drawn. Raises Runtime::InvalidOperationError before one was drawn.
    const Image& LastImage() const;
    // Writes the last repaint drawn to a PNG file. Raises Runtime::IOError when it cannot be written.
    void SaveLastImage(const std::filesystem::path& file) const;

private:
    void RunFrame(const std::function<void()>& pass);
    Engine::Player* player_;
    std::unique_ptr<Detail::GuiState> state_;
};

}  // namespace Gui
