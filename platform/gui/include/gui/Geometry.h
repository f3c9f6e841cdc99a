// The plain values the GUI speaks in: screen rectangles in pixels (origin top left, y down), colours
// as red, green, blue and alpha floats from 0 to 1, and where text sits inside its rectangle.
#pragma once

#include <cstdint>

namespace Gui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;

    // The colour in 8-bit channels, each rounded to the nearest step.
    std::uint32_t ToRgba8() const;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Where a text sits in its rectangle, by row (top, middle, bottom) and column (left, centre, right).
enum class TextAnchor {
    TopLeft, TopCentre, TopRight,
    MiddleLeft, MiddleCentre, MiddleRight,
    BottomLeft, BottomCentre, BottomRight,
};

}  // namespace Gui
