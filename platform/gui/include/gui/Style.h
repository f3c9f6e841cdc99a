// How one kind of GUI element looks: its font, font size, text anchor, normal-state text colour and
// background. A style is a plain value: copying one gives an independent style that starts equal.
#pragma once

#include "gui/Font.h"
#include "gui/Geometry.h"

#include <memory>

namespace Gui {

struct Style {
    // No font of its own: the element draws with the skin's font.
    std::shared_ptr<Font> font;
    // Pixels; 0 means the skin's default size.
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::TopLeft;
    Colour textColour{0, 0, 0, 1};
    // Fully transparent by default: a style of default settings draws no background.
    Colour background{0, 0, 0, 0};
    // Space between the rectangle's edge and the text, on every side.
    float padding = 0;
};

}  // namespace Gui
