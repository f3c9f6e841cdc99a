#include "PanelFont.h"

namespace Keeper::Detail {

// TEMP until the package's asset loads land.
std::shared_ptr<Gui::Font> LoadPanelFont() { return nullptr; }

}  // namespace Keeper::Detail
