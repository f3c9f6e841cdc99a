#include "gui/GuiSystem.h"

#include "GuiState.h"
#include "engine/Player.h"
#include "gui/Events.h"
#include "gui/Screen.h"
#include "runtime/Errors.h"

#include <cmath>
#include <string>

namespace Gui {
namespace {

Detail::GuiState* active = nullptr;

GuiSystem& CurrentSystem(const char* what) {
    Engine::Player* player = Engine::Player::TryCurrent();
    if (player == nullptr) throw Runtime::InvalidOperationError(std::string(what) + ": no player is running");
    return player->GetSystem<GuiSystem>();
}

// Sets the running event and ends it whatever happens in the pass.
class EventScope {
public:
    EventScope(Detail::GuiState& state, EventKind kind) : state_(state) {
        state.event = kind;
        state.areas.clear();
        state.screenCursorY = 0;
        state.nextControl = 0;
        state.lastFrame.push_back({kind, {}});
        active = &state;
    }
    ~EventScope() { active = nullptr; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    Detail::GuiState& state_;
};

}  // namespace

std::uint32_t Colour::ToRgba8() const {
    auto channel = [](float value) {
        const float clamped = value < 0 ? 0 : (value > 1 ? 1 : value);
        return static_cast<std::uint32_t>(std::lround(clamped * 255.0f));
    };
    return channel(r) << 24 | channel(g) << 16 | channel(b) << 8 | channel(a);
}

std::uint32_t Image::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw Runtime::ArgumentOutOfRangeError("no pixel at " + std::to_string(x) + "," + std::to_string(y));
    const auto* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

namespace Detail {
GuiState& Active(const char* what) {
    if (active == nullptr) throw Runtime::InvalidOperationError(std::string(what) + " is only available during a GUI pass");
    return *active;
}
}  // namespace Detail

Skin& CurrentSkin() { return Detail::Active("the GUI skin").skin; }

EventKind CurrentEvent() { return Detail::Active("the GUI event").event; }

bool InGuiPass() { return active != nullptr; }

int Screen::Width() { return CurrentSystem("the screen width").ScreenWidth(); }
int Screen::Height() { return CurrentSystem("the screen height").ScreenHeight(); }

GuiSystem::GuiSystem() : player_(&Engine::Player::Current()), state_(std::make_unique<Detail::GuiState>()) {
    player_->SetGuiDriver([this](const std::function<void()>& pass) { RunFrame(pass); });
}

GuiSystem::~GuiSystem() { player_->SetGuiDriver({}); }

GuiSystem& GuiSystem::Current() { return CurrentSystem("the GUI"); }

void GuiSystem::Update(const Engine::FrameTime&) {}

void GuiSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0)
        throw Runtime::ArgumentOutOfRangeError("a screen of " + std::to_string(width) + "x" + std::to_string(height));
    state_->screenWidth = width;
    state_->screenHeight = height;
    if (state_->canvas) {
        state_->canvas.reset();
        state_->canvas = std::make_unique<Detail::Canvas>(state_->atlas.Context(), width, height);
    }
}

int GuiSystem::ScreenWidth() const { return state_->screenWidth; }
int GuiSystem::ScreenHeight() const { return state_->screenHeight; }
Skin& GuiSystem::GetSkin() { return state_->skin; }

void GuiSystem::PointerDown(float x, float y) { state_->pointerQueue.push_back({Detail::PointerAction::Down, x, y}); }
void GuiSystem::PointerMove(float x, float y) { state_->pointerQueue.push_back({Detail::PointerAction::Move, x, y}); }
void GuiSystem::PointerUp(float x, float y) { state_->pointerQueue.push_back({Detail::PointerAction::Up, x, y}); }

const std::vector<EventRecord>& GuiSystem::LastFrame() const { return state_->lastFrame; }

const EventRecord* GuiSystem::LastEvent(EventKind kind) const {
    for (auto it = state_->lastFrame.rbegin(); it != state_->lastFrame.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

void GuiSystem::EnableDrawing() { state_->drawingWanted = true; }

const Image& GuiSystem::LastImage() const {
    if (!state_->imageDrawn) throw Runtime::InvalidOperationError("no frame has been drawn yet");
    return state_->image;
}

void GuiSystem::RunFrame(const std::function<void()>& pass) {
    auto& state = *state_;
    state.lastFrame.clear();
    {
        EventScope scope(state, EventKind::Layout);
        pass();
    }
    // Pointer events that arrive during the frame's own events wait for the next frame.
    std::deque<Detail::PointerEvent> pointer;
    pointer.swap(state.pointerQueue);
    for (const auto& event : pointer) {
        state.pointerX = event.x;
        state.pointerY = event.y;
        if (event.action == Detail::PointerAction::Down) state.pointerHeld = true;
        state.currentPointer = event;
        {
            EventScope scope(state, EventKind::Input);
            pass();
        }
        state.currentPointer.reset();
        if (event.action == Detail::PointerAction::Up) {
            state.pointerHeld = false;
            state.heldControl = -1;
        }
    }

    if (state.drawingWanted && !state.canvas)
        state.canvas = std::make_unique<Detail::Canvas>(state.atlas.Context(), state.screenWidth, state.screenHeight);
    if (state.atlas.NeedsBuild()) {
        state.atlas.Build();
        if (state.canvas) state.canvas->FontsChanged();
    }
    ImGui::SetCurrentContext(state.atlas.Context());
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(state.screenWidth), static_cast<float>(state.screenHeight));
    io.DeltaTime = 1.0f / 60.0f;
    if (state.canvas) state.canvas->BeginFrame();
    ImGui::NewFrame();
    try {
        EventScope scope(state, EventKind::Repaint);
        pass();
    } catch (...) {
        ImGui::EndFrame();
        throw;
    }
    ImGui::Render();
    if (state.canvas) {
        state.canvas->Draw(ImGui::GetDrawData(), state.image);
        state.imageDrawn = true;
    }
}

}  // namespace Gui
