// Immediate-mode GUI elements laid out top to bottom. Every call places one element below the previous
// one, inside the innermost open area (the whole screen when none is open), and records it. Elements
// stretch to the area's width; fixed-width and fixed-height options override the size. Every call
// raises Runtime::InvalidOperationError outside a GUI pass.
#pragma once

#include "gui/Geometry.h"
#include "gui/Style.h"

#include <initializer_list>
#include <string_view>

namespace Gui {

struct LayoutOption {
    enum class Kind { FixedWidth, FixedHeight } kind;
    float pixels;
};

inline LayoutOption FixedWidth(float pixels) { return {LayoutOption::Kind::FixedWidth, pixels}; }
inline LayoutOption FixedHeight(float pixels) { return {LayoutOption::Kind::FixedHeight, pixels}; }

using LayoutOptions = std::initializer_list<LayoutOption>;

namespace Layout {

// Opens an area at `rect`: the elements up to the matching CloseArea are placed inside it, from its top.
void OpenArea(const Rect& rect);
// Closes the innermost open area. Raises Runtime::InvalidOperationError when none is open.
void CloseArea();

// A button with `text`. True in the input event in which a press that began on it ends on it.
bool Button(std::string_view text, const Style& style, LayoutOptions options = {});
// A button in the skin's button style.
bool Button(std::string_view text, LayoutOptions options = {});

void Label(std::string_view text, const Style& style, LayoutOptions options = {});

// A horizontal slider between `left` and `right`. While the pointer holds it (pressed on its thumb's
// row, which stays 12 pixels high however thin the slider is laid out), it gives the value under the
// pointer, within the range, in every event; otherwise `value` as it was given.
float Slider(float value, float left, float right, LayoutOptions options = {});

// Empty space of `pixels` below the previous element.
void Gap(float pixels);

}  // namespace Layout
}  // namespace Gui
