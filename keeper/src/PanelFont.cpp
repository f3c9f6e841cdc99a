#include "PanelFont.h"

#include "assets/PackageManager.h"
#include "runtime/Errors.h"

#include <cstddef>
#include <span>

namespace Keeper::Detail {

std::shared_ptr<Gui::Font> LoadPanelFont() {
    // No default package means no panel font either: the panel is a tool, it draws with the skin's font.
    if (!Assets::PackageManager::DefaultPackage()) return nullptr;
    const auto handle = Assets::PackageManager::LoadAsset(PanelFontLocation, Assets::AssetType::Text);
    std::shared_ptr<Gui::Font> font;
    if (handle->Status() == Assets::LoadStatus::Succeeded) {
        if (const auto asset = handle->GetAsset()) {
            try {
                font = Gui::Font::FromBytes(std::as_bytes(std::span(asset->bytes)));
            } catch (const Runtime::FormatError&) {
                // Not a font: the styles keep the skin's.
            }
        }
    }
    // The styles hold the font itself, not the asset's bytes.
    handle->Release();
    return font;
}

}  // namespace Keeper::Detail
