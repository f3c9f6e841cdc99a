#include "gui/Layout.h"

#include "GuiState.h"
#include "runtime/Errors.h"

#include <algorithm>
#include <cmath>

namespace Gui::Layout {
namespace {

// A slider's track is as high as this unless an option says otherwise; its thumb is this wide.
constexpr float SliderHeight = 12;
constexpr float ThumbWidth = 10;

ImU32 ToImColour(const Colour& colour) {
    auto channel = [](float value) { return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a));
}

float FontPixels(const Detail::GuiState& state, const Style& style) {
    return static_cast<float>(style.fontSize > 0 ? style.fontSize : state.skin.defaultFontSize);
}

const std::shared_ptr<Font>& FontOf(const Detail::GuiState& state, const Style& style) {
    return style.font ? style.font : state.skin.font;
}

// The next element's rectangle: below the previous one, as wide as the area unless fixed.
Rect Place(Detail::GuiState& state, float naturalHeight, LayoutOptions options) {
    Rect bounds{0, 0, static_cast<float>(state.screenWidth), static_cast<float>(state.screenHeight)};
    float* cursor = &state.screenCursorY;
    if (!state.areas.empty()) {
        bounds = state.areas.back().rect;
        cursor = &state.areas.back().cursorY;
    }
    Rect rect{bounds.x, *cursor, bounds.width, naturalHeight};
    for (const auto& option : options) {
        if (option.kind == LayoutOption::Kind::FixedWidth) rect.width = option.pixels;
        else rect.height = option.pixels;
    }
    *cursor += rect.height + state.skin.spacing;
    return rect;
}

// Where text of `size` sits in `rect` by the style's anchor and padding.
Rect TextBox(const Rect& rect, const Style& style, ImVec2 size) {
    const int anchor = static_cast<int>(style.alignment);
    const int row = anchor / 3, column = anchor % 3;
    const float innerX = rect.x + style.padding, innerW = rect.width - 2 * style.padding;
    const float innerY = rect.y + style.padding, innerH = rect.height - 2 * style.padding;
    const float x = column == 0 ? innerX : column == 1 ? innerX + (innerW - size.x) / 2 : innerX + innerW - size.x;
    const float y = row == 0 ? innerY : row == 1 ? innerY + (innerH - size.y) / 2 : innerY + innerH - size.y;
    return {std::floor(x), std::floor(y), size.x, size.y};
}

// Draws the text into the repaint's draw list, clipped to the element, and records where it went.
void DrawText(LaidOut& element, ImFont* face) {
    if (element.text.empty() || face == nullptr || !face->IsLoaded()) return;
    const char* begin = element.text.data();
    const char* end = begin + element.text.size();
    const ImVec2 size = face->CalcTextSizeA(element.fontPixels, 1e9f, 0, begin, end);
    element.textRect = TextBox(element.rect, element.style, size);
    const Rect& r = element.rect;
    const ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
    ImGui::GetBackgroundDrawList()->AddText(face, element.fontPixels, ImVec2(element.textRect.x, element.textRect.y),
                                            ToImColour(element.style.textColour), begin, end, 0, &clip);
}

LaidOut& Record(Detail::GuiState& state, ElementKind kind, const Rect& rect, std::string_view text, const Style& style) {
    auto& elements = state.lastFrame.back().elements;
    elements.push_back({kind, rect, std::string(text), style, FontPixels(state, style), {}, 0, false});
    return elements.back();
}

// Notes the text's glyphs in every event, so that the atlas holds them by the repaint; draws in it.
void Text(Detail::GuiState& state, LaidOut& element) {
    ImFont* face = state.atlas.FaceFor(FontOf(state, element.style), element.text);
    if (state.event != EventKind::Repaint) return;
    const Rect& r = element.rect;
    if (element.style.background.a > 0 && r.width > 0 && r.height > 0)
        ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.width, r.y + r.height),
                                                      ToImColour(element.style.background), 3.0f);
    DrawText(element, face);
}

}  // namespace

void OpenArea(const Rect& rect) {
    auto& state = Detail::Active("a layout area");
    Record(state, ElementKind::Area, rect, {}, {});
    state.areas.push_back({rect, rect.y});
}

void CloseArea() {
    auto& state = Detail::Active("a layout area");
    if (state.areas.empty()) throw Runtime::InvalidOperationError("no layout area is open to close");
    state.areas.pop_back();
}

bool Button(std::string_view text, const Style& style, LayoutOptions options) {
    auto& state = Detail::Active("a button");
    const Rect rect = Place(state, FontPixels(state, style) + 2 * style.padding, options);
    const int id = state.nextControl++;
    bool pressed = false;
    if (state.currentPointer) {
        const auto& pointer = *state.currentPointer;
        const bool inside = rect.Contains(pointer.x, pointer.y);
        if (pointer.action == Detail::PointerAction::Down && inside) state.heldControl = id;
        if (pointer.action == Detail::PointerAction::Up && state.heldControl == id) pressed = inside;
    }
    LaidOut& element = Record(state, ElementKind::Button, rect, text, style);
    element.pressed = pressed;
    Text(state, element);
    return pressed;
}

bool Button(std::string_view text, LayoutOptions options) {
    auto& state = Detail::Active("a button");
    const Style style = state.skin.button;
    return Button(text, style, options);
}

void Label(std::string_view text, const Style& style, LayoutOptions options) {
    auto& state = Detail::Active("a label");
    const Rect rect = Place(state, FontPixels(state, style) + 2 * style.padding, options);
    LaidOut& element = Record(state, ElementKind::Label, rect, text, style);
    Text(state, element);
}

float Slider(float value, float left, float right, LayoutOptions options) {
    auto& state = Detail::Active("a slider");
    const Rect rect = Place(state, SliderHeight, options);
    const int id = state.nextControl++;
    // The thumb stays grabbable however thin the track is laid out.
    const float grabHeight = std::max(rect.height, SliderHeight);
    const Rect grab{rect.x, rect.y + rect.height / 2 - grabHeight / 2, rect.width, grabHeight};
    if (state.currentPointer && state.currentPointer->action == Detail::PointerAction::Down &&
        grab.Contains(state.currentPointer->x, state.currentPointer->y))
        state.heldControl = id;
    if (state.pointerHeld && state.heldControl == id) {
        const float travel = rect.width - ThumbWidth;
        const float t = travel > 0 ? std::clamp((state.pointerX - rect.x - ThumbWidth / 2) / travel, 0.0f, 1.0f) : 0.0f;
        value = left + t * (right - left);
    }
    const Style& style = state.skin.slider;
    LaidOut& element = Record(state, ElementKind::Slider, rect, {}, style);
    element.value = value;
    if (state.event == EventKind::Repaint && rect.width > 0) {
        auto* list = ImGui::GetBackgroundDrawList();
        const float mid = rect.y + rect.height / 2;
        list->AddRectFilled(ImVec2(rect.x, mid - 2), ImVec2(rect.x + rect.width, mid + 2), ToImColour(style.background), 2);
        const float span = right - left;
        const float t = span != 0 ? std::clamp((value - left) / span, 0.0f, 1.0f) : 0.0f;
        const float thumbX = rect.x + t * (rect.width - ThumbWidth);
        list->AddRectFilled(ImVec2(thumbX, grab.y), ImVec2(thumbX + ThumbWidth, grab.y + grab.height),
                            ToImColour(style.textColour), 2);
    }
    return value;
}

void Gap(float pixels) {
    auto& state = Detail::Active("a gap");
    float& cursor = state.areas.empty() ? state.screenCursorY : state.areas.back().cursorY;
    const Rect bounds = state.areas.empty()
                            ? Rect{0, 0, static_cast<float>(state.screenWidth), static_cast<float>(state.screenHeight)}
                            : state.areas.back().rect;
    Record(state, ElementKind::Gap, {bounds.x, cursor, bounds.width, pixels}, {}, {});
    cursor += pixels;
}

}  // namespace Gui::Layout
