/*
 * Turns manifest text into a Manifest and back, and supplies the file names and name checks that
 * go with it. ParseManifest reads the bundles before the assets, since an asset names its bundle
 * by index into that list. The small readers at the top fetch one typed member each and report a
 * wrong one through Bad, so a malformed manifest surfaces as a Runtime::FormatError that says
 * which entry is at fault.
 */
#include "assets/Manifest.h"

#include "runtime/Errors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace Assets {
namespace {

using Json = nlohmann::json;

[[noreturn]] void Bad(const std::string& why) { throw Runtime::FormatError("package manifest: " + why); }

// The result refers into the given object, so that object must outlive it. The same holds for
// Array.
const Json& Member(const Json& object, const char* key, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end()) Bad(where + " has no '" + key + "'");
    return *found;
}

std::string Text(const Json& object, const char* key, const std::string& where) {
    const Json& value = Member(object, key, where);
    if (!value.is_string()) Bad(where + ": '" + key + "' is not text");
    return value.get<std::string>();
}

std::uint64_t Unsigned(const Json& object, const char* key, const std::string& where, std::uint64_t max) {
    const Json& value = Member(object, key, where);
    // The JSON library marks only whole numbers without a minus sign as unsigned, so -1 and 1.0
    // are both refused here. The type test has to come before the conversion.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max)
        Bad(where + ": '" + key + "' is not a whole number from 0 to " + std::to_string(max));
    return value.get<std::uint64_t>();
}

const Json& Array(const Json& object, const char* key, const std::string& where) {
    const Json& value = Member(object, key, where);
    if (!value.is_array()) Bad(where + ": '" + key + "' is not a list");
    return value;
}

}  // namespace

// Must stay the inverse of ParseAssetType. A new type needs a branch in both, or it would be
// written as "text".
std::string_view AssetTypeName(AssetType type) { return type == AssetType::Scene ? "scene" : "text"; }

std::optional<AssetType> ParseAssetType(std::string_view name) {
    if (name == "text") return AssetType::Text;
    if (name == "scene") return AssetType::Scene;
    return std::nullopt;
}

bool BundleInfo::HasTag(std::string_view tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

// Compares locations exactly, one by one. The pointer leads into the assets list and ends with it;
// null means there is no such location.
const AssetInfo* Manifest::FindAsset(std::string_view location) const {
    for (const auto& asset : assets)
        if (asset.location == location) return &asset;
    return nullptr;
}

// Returns quietly when the name is one plain file name, and throws otherwise. Callers run it
// before they join a name from outside to a folder path.
void CheckFileName(std::string_view name, std::string_view what) {
    auto refuse = [&](const char* why) {
        std::string shown;
        // Control characters become '?', so a name with a line break cannot split the message:
        // "a", line break, "b" is shown as "a?b".
        for (char c : name) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
        throw Runtime::FormatError(std::string(what) + " '" + shown + "' is refused: " + why);
    };
    if (name.empty()) refuse("it is empty");
    if (name == "." || name == "..") refuse("it names a folder, not a file");
    for (char c : name) {
        // Where char is signed, the bytes of non-ASCII text are negative and would count as below
        // 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') refuse("a file name holds no folder separator");
        if (byte < 0x20 || byte == 0x7F) refuse("it holds a control character");
    }
}

std::string VersionFileName(std::string_view package) { return std::string(package) + ".version"; }

// Package "main" with version "7" gives "main_7.json".
std::string ManifestFileName(std::string_view package, std::string_view version) {
    return std::string(package) + "_" + std::string(version) + ".json";
}

Manifest ParseManifest(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& error) {
        // Also a number beyond the double range: no error type of the JSON library leaves this function.
        Bad(std::string("not well-formed JSON: ") + error.what());
    }
    if (!json.is_object()) Bad("not a JSON object");
    Manifest manifest;
    manifest.package = Text(json, "package", "the manifest");
    manifest.version = Text(json, "version", "the manifest");
    std::set<std::string> names;
    for (const Json& entry : Array(json, "bundles", "the manifest")) {
        const std::string where = "bundle " + std::to_string(manifest.bundles.size());
        if (!entry.is_object()) Bad(where + " is not an object");
        BundleInfo bundle;
        bundle.name = Text(entry, "name", where);
        CheckFileName(bundle.name, "bundle name");
        // A bundle's name also serves as its key among the bundles held in memory, so two entries
        // may not share one.
        if (!names.insert(bundle.name).second) Bad("bundle '" + bundle.name + "' is listed twice");
        bundle.size = Unsigned(entry, "size", where, std::uint64_t(1) << 53);
        bundle.crc = static_cast<std::uint32_t>(Unsigned(entry, "crc", where, 0xFFFFFFFFu));
        for (const Json& tag : Array(entry, "tags", where)) {
            if (!tag.is_string()) Bad(where + ": a tag is not text");
            bundle.tags.push_back(tag.get<std::string>());
        }
        manifest.bundles.push_back(std::move(bundle));
    }
    std::set<std::string> locations;
    for (const Json& entry : Array(json, "assets", "the manifest")) {
        const std::string where = "asset " + std::to_string(manifest.assets.size());
        if (!entry.is_object()) Bad(where + " is not an object");
        AssetInfo asset;
        asset.location = Text(entry, "location", where);
        if (asset.location.empty()) Bad(where + " has an empty location");
        if (!locations.insert(asset.location).second) Bad("location '" + asset.location + "' is listed twice");
        const std::string type = Text(entry, "type", where);
        auto parsed = ParseAssetType(type);
        if (!parsed) Bad(where + ": unknown type '" + type + "'");
        asset.type = *parsed;
        // With three bundles the index may be 0 to 2. With none, size() - 1 would wrap round to a
        // huge limit, so 0 is used and the next line refuses the asset. Package code relies on
        // this when it indexes the bundles without a range check.
        asset.bundle = Unsigned(entry, "bundle", where, manifest.bundles.empty() ? 0 : manifest.bundles.size() - 1);
        if (manifest.bundles.empty()) Bad(where + " names a bundle, but there is none");
        manifest.assets.push_back(std::move(asset));
    }
    return manifest;
}

std::string WriteManifest(const Manifest& manifest) {
    Json bundles = Json::array();
    for (const auto& bundle : manifest.bundles)
        bundles.push_back({{"name", bundle.name}, {"size", bundle.size}, {"crc", bundle.crc}, {"tags", bundle.tags}});
    Json assets = Json::array();
    for (const auto& asset : manifest.assets)
        assets.push_back({{"location", asset.location}, {"type", AssetTypeName(asset.type)}, {"bundle", asset.bundle}});
    Json json = {{"package", manifest.package}, {"version", manifest.version}, {"bundles", bundles}, {"assets", assets}};
    // The library's default object type sorts its keys, so equal manifests give equal text,
    // indented by one tab per level.
    return json.dump(1, '\t') + "\n";
}

}  // namespace Assets
