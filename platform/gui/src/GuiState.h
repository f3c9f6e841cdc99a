// What a GUI system holds between and during its events. Private to the GUI layer.
#pragma once

#include "gui/GuiSystem.h"
#include "gui/Layout.h"

#include <imgui.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;

namespace Gui::Detail {

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
    PointerAction action;
    float x, y;
};

// The glyphs a font must hold and its face in the ImGui atlas (rebuilt when new glyphs are met).
struct AtlasFont {
    std::shared_ptr<Font> font;
    std::set<ImWchar> glyphs;
    ImFont* face = nullptr;
    bool unusable = false;
};

class Atlas {
public:
    Atlas();
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The face that draws `font` (null: the built-in one); notes the glyphs that `text` needs.
    ImFont* FaceFor(const std::shared_ptr<Font>& font, std::string_view text);
    bool NeedsBuild() const { return dirty_; }
    // Rebuilds the atlas with every glyph noted so far. Only outside an ImGui frame.
    void Build();
    ImGuiContext* Context() const { return context_; }

private:
    AtlasFont& Entry(const std::shared_ptr<Font>& font);
    ImGuiContext* context_;
    std::map<const Font*, AtlasFont> fonts_;
    ImFont* builtin_ = nullptr;
    bool dirty_ = true;
};

// The software surface that repaints are drawn on.
class Canvas {
public:
    Canvas(ImGuiContext* context, int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const;
    int Height() const;
    // The font texture must be made again after the atlas was rebuilt.
    void FontsChanged();
    void BeginFrame();
    void Draw(ImDrawData* data, Image& into);

private:
    ImGuiContext* context_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

struct OpenArea {
    Rect rect;
    float cursorY;
};

struct GuiState {
    Skin skin = Skin::Standard();
    int screenWidth = 960;
    int screenHeight = 640;

    std::deque<PointerEvent> pointerQueue;
    std::optional<PointerEvent> currentPointer;  // the input event's pointer event
    float pointerX = 0, pointerY = 0;
    bool pointerHeld = false;

    // The running event.
    EventKind event = EventKind::Layout;
    std::vector<OpenArea> areas;
    float screenCursorY = 0;
    int nextControl = 0;
    int heldControl = -1;

    std::vector<EventRecord> lastFrame;
    Atlas atlas;
    bool drawingWanted = false;
    std::unique_ptr<Canvas> canvas;
    Image image;
    bool imageDrawn = false;
};

// The GUI state of the running GUI pass. Raises Runtime::InvalidOperationError outside one.
GuiState& Active(const char* what);

}  // namespace Gui::Detail
