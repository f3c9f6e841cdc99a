/*
 * Turns a folder of assets into a staged package and then swaps it into the output folder.
 * BuildPackage checks the options and walks the folder into a list of Source records, Signatures
 * derives further records from it, and the list is sorted and grouped by folder. WriteBundle zips
 * each group, and Measure supplies the size and checksum for the bundle's name and manifest entry.
 * The groups hold pointers into the source list, so that list must be complete and sorted before
 * grouping starts. Helpers report failure by throwing, and BuildPackage then removes the staging
 * folder.
 */
#include "pack/Packer.h"

#include "pack/TagRules.h"
#include "runtime/Errors.h"
#include "signature/Signature.h"

#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>

namespace Pack {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file, const char* what) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Runtime::ArgumentError(std::string("cannot read the ") + what + " " + file.string());
    std::ostringstream text;
    // An empty file yields an empty string: inserting no characters sets the failbit of `text`
    // only, and that is not tested.
    text << in.rdbuf();
    if (in.bad()) throw Runtime::IOError(std::string("cannot read the ") + what + " " + file.string());
    return std::move(text).str();
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered output may fail only when it reaches the disk, so flush before the test; the
    // destructor would swallow the error.
    out.flush();
    if (!out) throw Runtime::IOError("cannot write " + file.string());
}

// CRC32 and size of a whole file.
std::pair<std::uint32_t, std::uint64_t> Measure(const fs::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) throw Runtime::IOError("cannot read " + file.string());
    std::vector<unsigned char> buffer(1 << 20);
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t size = 0;
    // A count of zero means either end of file or a read error; ferror tells them apart and has to
    // be asked before fclose ends the stream.
    while (std::size_t count = std::fread(buffer.data(), 1, buffer.size(), in)) {
        crc = crc32_z(crc, buffer.data(), count);
        size += count;
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) throw Runtime::IOError("cannot read " + file.string());
    return {static_cast<std::uint32_t>(crc), size};
}

// A folder's path as part of a file name: letters, digits, '.', '-' and '_' only.
std::string NamePart(const std::string& folder) {
    // Assets directly in the root have an empty folder path, which would leave the bundle's name
    // starting with a dot.
    if (folder.empty()) return "root";
    std::string name;
    for (char c : folder) {
        const auto byte = static_cast<unsigned char>(c);
        // The mapping is not one to one: "UI/Icons" and "ui_icons" both become "ui_icons". The
        // checksum BuildPackage appends is what tells such bundles apart.
        name += std::isalnum(byte) || c == '.' || c == '-' || c == '_' ? static_cast<char>(std::tolower(byte)) : '_';
    }
    return name;
}

struct Source {
    std::string location;
    fs::path file;                 // read from here, unless
    std::vector<std::byte> bytes;  // the packer made the asset itself (a signature)
    bool made = false;
    std::vector<std::string> tags;
};

void WriteBundle(const fs::path& archive, const std::vector<const Source*>& sources) {
    int error = 0;
    // ZIP_EXCL refuses an archive that already exists, so the caller must move each finished
    // bundle away before it reuses the path.
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (zip == nullptr) throw Runtime::IOError("cannot create the bundle " + archive.string());
    for (const Source* source : sources) {
        // The buffer source borrows `bytes` (the final 0 means libzip does not free them), so the
        // Source must stay alive and unchanged until zip_close. For a file, 0 and -1 select
        // everything from its start to its end.
        zip_source_t* file = source->made
                                 ? zip_source_buffer(zip, source->bytes.data(), source->bytes.size(), 0)
                                 : zip_source_file_create(source->file.c_str(), 0, -1, nullptr);
        const zip_int64_t index =
            file == nullptr ? -1 : zip_file_add(zip, source->location.c_str(), file, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes ownership of the source only when it succeeds; after a failure it
            // is still ours to free.
            if (file != nullptr) zip_source_free(file);
            // The message belongs to the archive handle, so copy it before zip_discard destroys
            // the handle.
            const std::string why = zip_strerror(zip);
            zip_discard(zip);
            throw Runtime::IOError("cannot add " + source->location + " to a bundle: " + why);
        }
        // A fixed time keeps a package built twice from the same sources byte for byte the same.
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), 315532800, 0);
    }
    // libzip reads the sources and writes the archive here, so an unreadable asset may surface
    // only now. A failed close leaves the handle open, hence the discard.
    if (zip_close(zip) != 0) {
        const std::string why = zip_strerror(zip);
        zip_discard(zip);
        throw Runtime::IOError("cannot write the bundle " + archive.string() + ": " + why);
    }
}

// An earlier package: plain files only, among them a version file.
bool HoldsOnlyAPackage(const fs::path& folder) {
    bool version = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) return false;
        version = version || entry.path().extension() == ".version";
    }
    return version;
}

// The signature assets of the sources that `globs` select, each with the tags of the asset it signs.
std::vector<Source> Signatures(const std::vector<Source>& sources, const SignOptions& options,
                               const std::vector<TagRule>& rules) {
    // Key and globs come together or not at all; exactly one of them being empty is an error.
    if (options.globs.empty() != options.key.empty())
        throw Runtime::ArgumentError(options.globs.empty() ? "--sign-key needs at least one --sign GLOB"
                                                           : "--sign needs --sign-key");
    std::vector<Source> signatures;
    if (options.globs.empty()) return signatures;
    const std::string key = ReadText(options.key, "signing key");
    std::set<std::string> taken;
    for (const auto& source : sources) taken.insert(source.location);
    // Each glob has to select something before any signing starts, so a mistyped one stops the
    // build instead of leaving assets unsigned.
    for (const auto& glob : options.globs) {
        bool matched = false;
        for (const auto& source : sources) matched = matched || GlobMatches(glob, source.location);
        if (!matched) throw Runtime::ArgumentError("--sign " + glob + " matches no asset");
    }
    for (const auto& source : sources) {
        bool selected = false;
        // An asset matched by several globs is still signed once. Only the given sources are
        // tested, so a signature is never signed in turn.
        for (const auto& glob : options.globs) selected = selected || GlobMatches(glob, source.location);
        if (!selected) continue;
        Source signature;
        signature.location = Signature::SignatureLocation(source.location);
        if (taken.count(signature.location) != 0)
            throw Runtime::ArgumentError("the asset " + signature.location + " takes the place of the signature of " +
                                         source.location);
        const std::string bytes = ReadText(source.file, "asset");
        signature.bytes = Signature::Sign(std::as_bytes(std::span(bytes.data(), bytes.size())), key);
        signature.made = true;
        // The set merges the signed asset's tags with those of rules matching the signature's own
        // location. With rules "*.txt ui" and "*.sig extra", "a.txt.sig" gets "extra" and "ui".
        std::set<std::string> tags(source.tags.begin(), source.tags.end());
        for (auto& tag : TagsOf(rules, signature.location)) tags.insert(std::move(tag));
        signature.tags.assign(tags.begin(), tags.end());
        signatures.push_back(std::move(signature));
    }
    return signatures;
}

}  // namespace

// The checks that refuse options, those in Signatures included, come before the staging folder is
// created, so they leave nothing to clean up.
Assets::Manifest BuildPackage(const PackOptions& options, const SignOptions& sign) {
    if (options.assets.empty() || !fs::is_directory(options.assets))
        throw Runtime::ArgumentError("--assets " + options.assets.string() + " is not a folder");
    if (options.out.empty()) throw Runtime::ArgumentError("--out names no folder");
    try {
        // A bad name is a bad option here, so its FormatError is turned into an ArgumentError. The
        // tags file is parsed outside this try and keeps its FormatError.
        Assets::CheckFileName(options.version, "--version");
        Assets::CheckFileName(options.package, "--package");
    } catch (const Runtime::FormatError& error) {
        throw Runtime::ArgumentError(error.what());
    }
    const auto rules = ParseTagRules(ReadText(options.tags, "tags file"));

    std::error_code error;
    if (fs::exists(options.out, error)) {
        if (!fs::is_directory(options.out)) throw Runtime::ArgumentError("--out " + options.out.string() + " is a file");
        // Emptiness is tested first because HoldsOnlyAPackage returns false for a folder without a
        // version file.
        if (!fs::is_empty(options.out) && !HoldsOnlyAPackage(options.out))
            throw Runtime::ArgumentError("--out " + options.out.string() +
                                         " holds files that are not a package; choose an empty or new folder");
    }

    // Sources in location order, grouped by folder: one bundle per folder.
    std::vector<Source> sources;
    const fs::path root = fs::absolute(options.assets);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        Source source;
        // The generic form uses '/', which the globs and the folder split below rely on.
        source.location = fs::relative(it->path(), root).generic_string();
        source.file = it->path();
        source.tags = TagsOf(rules, source.location);
        sources.push_back(std::move(source));
    }
    if (sources.empty()) throw Runtime::ArgumentError("--assets " + options.assets.string() + " holds no file");
    // Signatures returns a finished list of its own before the loop starts, so growing `sources`
    // here does not disturb what it reads.
    for (auto& signature : Signatures(sources, sign, rules)) sources.push_back(std::move(signature));
    // Directory iteration has no defined order; sorting fixes the order of entries in the bundles
    // and the manifest.
    std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return a.location < b.location; });
    std::map<std::string, std::vector<const Source*>> folders;
    for (const auto& source : sources) {
        const std::size_t slash = source.location.rfind('/');
        // "ui/icons/a.txt" goes under "ui/icons" and "a.txt" under the empty key. A nested folder
        // gets its own bundle, apart from its parent's.
        folders[slash == std::string::npos ? std::string() : source.location.substr(0, slash)].push_back(&source);
    }

    fs::path out = fs::absolute(options.out);
    // A trailing slash leaves the path without a file name; "/srv/pkg/" becomes "/srv/pkg", so
    // that the siblings below get a proper name.
    out = out.has_filename() ? out : out.parent_path();
    // Staging sits beside the output so the final rename normally stays within one file system.
    // For "/srv/pkg" and process 42 it is "/srv/.pkg.building-42".
    const fs::path staging = out.parent_path() / ("." + out.filename().string() + ".building-" + std::to_string(::getpid()));
    fs::remove_all(staging, error);
    // This also creates missing parents of the output folder, which the final rename needs.
    fs::create_directories(staging);
    try {
        Assets::Manifest manifest;
        manifest.package = options.package;
        manifest.version = options.version;
        for (const auto& [folder, members] : folders) {
            // The final name contains the checksum, known only once the archive is written, so a
            // working name comes first.
            const fs::path archive = staging / "bundle.building";
            WriteBundle(archive, members);
            const auto [crc, size] = Measure(archive);
            // Eight digits and the terminator. Padding keeps the width fixed: checksum 0x1a2b in
            // folder "UI" gives "ui.00001a2b.zip".
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", crc);
            Assets::BundleInfo bundle;
            bundle.name = NamePart(folder) + "." + hex + ".zip";
            bundle.size = size;
            bundle.crc = crc;
            // A bundle carries the union of its members' tags, so one tagged asset tags the whole
            // bundle.
            std::set<std::string> tags;
            for (const Source* member : members) tags.insert(member->tags.begin(), member->tags.end());
            bundle.tags.assign(tags.begin(), tags.end());
            fs::rename(archive, staging / bundle.name);
            for (const Source* member : members) {
                const bool scene = fs::path(member->location).extension() == ".scene";
                // The bundle is not yet in the manifest, so the current size is the index it will
                // get: 0 for the first folder. Pushing it before this loop would shift each index
                // by one.
                manifest.assets.push_back({member->location, scene ? Assets::AssetType::Scene : Assets::AssetType::Text,
                                           manifest.bundles.size()});
            }
            manifest.bundles.push_back(std::move(bundle));
        }
        WriteText(staging / Assets::ManifestFileName(options.package, options.version), Assets::WriteManifest(manifest));
        WriteText(staging / Assets::VersionFileName(options.package), options.version);

        // Only a whole package enters --out: the earlier one steps aside, the new one moves in.
        const fs::path old = out.parent_path() / ("." + out.filename().string() + ".old-" + std::to_string(::getpid()));
        const bool replacing = fs::exists(out);
        // A folder cannot be renamed onto one that has files in it, so the earlier package has to
        // move first.
        if (replacing) fs::rename(out, old);
        fs::rename(staging, out);
        // The new package is already in place, so a failure to delete the old one is ignored
        // rather than reported as a failed build.
        if (replacing) fs::remove_all(old, error);
        return manifest;
    } catch (...) {
        // The error_code form does not throw for file system errors, so a failed cleanup does not
        // replace the exception being rethrown.
        fs::remove_all(staging, error);
        throw;
    }
}

}  // namespace Pack
