// An asset loaded from a package: its location, its type and its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Assets {

// What the bytes of an asset are, as its package's manifest says.
enum class AssetType {
    Text,   // raw bytes, read as they are (text, data, module images)
    Scene,  // a scene asset the engine builds a scene from
};

// The manifest's word for a type ("text", "scene"), and back (absent for an unknown word).
std::string_view AssetTypeName(AssetType type);
std::optional<AssetType> ParseAssetType(std::string_view name);

struct Asset {
    std::string location;
    AssetType type = AssetType::Text;
    std::vector<std::uint8_t> bytes;

    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

}  // namespace Assets
