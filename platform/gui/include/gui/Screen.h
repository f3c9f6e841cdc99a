// The size of the screen the GUI draws on, in pixels, of the current player's GUI.
#pragma once

namespace Gui::Screen {

// Raise Runtime::InvalidOperationError when the current player has no GUI.
int Width();
int Height();

}  // namespace Gui::Screen
