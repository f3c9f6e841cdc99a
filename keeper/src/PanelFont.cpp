#include "PanelFont.h"

namespace Keeper::Detail {

// The asset layer of this build loads no assets yet (scenes only): there is no panel font to find, so
// the panel's styles draw with the skin's font, as for a missing font asset.
std::shared_ptr<Gui::Font> LoadPanelFont() { return nullptr; }

}  // namespace Keeper::Detail
