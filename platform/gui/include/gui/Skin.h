// The current GUI skin: the styles that elements use unless they are given one, and the default font.
// The skin exists only while a GUI pass runs.
#pragma once

#include "gui/Style.h"

namespace Gui {

struct Skin {
    Style textField;
    Style button;
    Style label;
    Style slider;
    // The font of every style without one; absent means the GUI's built-in font.
    std::shared_ptr<Font> font;
    int defaultFontSize = 13;
    // Vertical space between consecutive elements of a layout.
    float spacing = 4;

    // The skin a new GUI starts with.
    static Skin Standard();
};

// The skin of the running GUI pass. Raises Runtime::InvalidOperationError outside a GUI pass, since
// there is no skin to read then.
Skin& CurrentSkin();

}  // namespace Gui
