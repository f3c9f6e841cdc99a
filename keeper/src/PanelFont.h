// The GM panel's font, read from the default asset package.
#pragma once

#include "gui/Font.h"

#include <memory>

namespace Keeper::Detail {

inline constexpr const char* PanelFontLocation = "Assets/Res/Aot2Hot/Font/RovFont.ttf";

// The panel font, loaded synchronously from the default package and its handle released; null when
// there is no such asset or it is not a font (the styles then draw with the skin's font).
std::shared_ptr<Gui::Font> LoadPanelFont();

}  // namespace Keeper::Detail
