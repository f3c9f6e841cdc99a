/*
 * Implements a package's file layout and bundle cache, and the fetching of single remote files. A
 * download is written to a numbered file in the incoming folder, moved to the bundles folder by
 * AddToCache, and then vouched for by a small record in the verified folder. IsCached believes a
 * bundle only when its size and that record both match the manifest's entry. RemoteFile does its
 * work inside Poll, which must be called repeatedly with a current time, since stalls are noticed
 * and the fallback is started only there.
 */
#include "PackageState.h"

#include "assets/PackageManager.h"
#include "httploop/HttpSystem.h"
#include "runtime/Errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Assets::Detail {

std::filesystem::path PackageState::BundlePath(const std::string& bundle) const {
    return mode == Mode::Offline ? shippedFolder / bundle : cacheFolder / "bundles" / bundle;
}

// Counts serial up on each call, so two attempts at bundle "a" on a fresh state write "a.1.part"
// and "a.2.part".
std::filesystem::path PackageState::IncomingPath(const std::string& bundle) {
    return cacheFolder / "incoming" / (bundle + "." + std::to_string(++serial) + ".part");
}

std::filesystem::path PackageState::VerifiedPath(const std::string& bundle) const {
    return cacheFolder / "verified" / bundle;
}

std::filesystem::path PackageState::ManifestPath(const std::string& version) const {
    return cacheFolder / "manifests" / ManifestFileName(name, version);
}

std::filesystem::path PackageState::SavedVersionPath() const { return cacheFolder / VersionFileName(name); }

bool PackageState::HasBundle(const BundleInfo& bundle) const {
    // Offline bundles count as present without a look at the disk.
    if (mode == Mode::Offline) return true;
    if (!fileCache) return memoryBundles.contains(bundle.name);
    return IsCached(bundle);
}

bool PackageState::IsCached(const BundleInfo& bundle) const {
    if (!fileCache) return memoryBundles.contains(bundle.name);
    std::error_code error;
    const auto size = std::filesystem::file_size(BundlePath(bundle.name), error);
    // A missing file shows up as an error here, and a cut-off one as a wrong size, before the
    // record is opened.
    if (error || size != bundle.size) return false;
    // The record written when the file entered the cache vouches for its CRC, so the file is not read.
    auto record = ReadWholeFile(VerifiedPath(bundle.name));
    // For size 1024 and CRC 77 the record must read "1024 77". A bundle rebuilt at the same size
    // but with another CRC therefore counts as not cached.
    return record && *record == std::to_string(bundle.size) + " " + std::to_string(bundle.crc);
}

// Checks nothing itself: the caller must have verified the download. If writing the record fails,
// the bundle is in place but IsCached still says no.
void PackageState::AddToCache(const BundleInfo& bundle, const std::filesystem::path& download) {
    // The old record goes first: no moment where it vouches for bytes it did not see.
    std::error_code error;
    std::filesystem::remove(VerifiedPath(bundle.name), error);
    // rename sets or clears `error` itself, so the test below concerns the move and not the
    // removal before it.
    std::filesystem::rename(download, BundlePath(bundle.name), error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(download, ignored);
        throw Runtime::IOError("cannot move " + bundle.name + " into the cache: " + error.message());
    }
    // The record is not flushed: losing it in a power cut costs one download again, never a wrong file.
    WriteFileAtomically(VerifiedPath(bundle.name), std::to_string(bundle.size) + " " + std::to_string(bundle.crc), false);
}

void PackageState::Log(Engine::LogLevel level, const std::string& message) const {
    PackageManager::Write(level, name + ": " + message);
}

// The temporary name is fixed, so two writes of the same file must not overlap.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, bool flush) {
    auto temporary = file;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw Runtime::IOError("cannot create " + temporary.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered: of 10 bytes it may take 4, and the next turn
        // offers the remaining 6.
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) break;
        written += static_cast<std::size_t>(step);
    }
    const bool ok = written == bytes.size() && (!flush || ::fdatasync(fd) == 0);
    // Read before close and remove, which may overwrite errno. It is used only when `ok` is false.
    const std::string why = std::strerror(errno);
    ::close(fd);
    std::error_code error;
    if (ok) std::filesystem::rename(temporary, file, error);
    if (!ok || error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw Runtime::IOError("cannot write " + file.string() + ": " + (ok ? error.message() : why));
    }
}

// An empty file gives an empty string, which is distinct from absent.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

// Sends the first request at once. The package is held by reference and must outlive this object,
// with its addresses already set.
RemoteFile::RemoteFile(PackageState& package, std::string fileName, std::string query, Http::RequestOptions options,
                       double timeout, Check check, double now)
    : package_(package), fileName_(std::move(fileName)), query_(std::move(query)), options_(std::move(options)),
      timeout_(timeout), check_(std::move(check)) {
    Start(now);
}

void RemoteFile::Start(double now) {
    const std::string address = fallback_ ? package_.addresses->FallbackAddress(fileName_)
                                          : package_.addresses->MainAddress(fileName_);
    // The caller's path only says that a body file is wanted; the name is replaced for every
    // request.
    if (options_.bodyFile) options_.bodyFile = package_.IncomingPath(fileName_);
    request_ = HttpLoop::HttpSystem::Client().Get(address + query_, options_);
    // Resetting both gives the fallback a full timeout of its own.
    lastBytes_ = 0;
    lastChange_ = now;
}

RemoteFile::State RemoteFile::Poll(double now) {
    // An error text alone means the main address failed and the fallback is running; only with the
    // request gone as well is the failure final.
    if (!error_.empty() && !request_) return State::Failed;
    std::string failure;
    if (request_->IsDone()) {
        if (request_->Result() == Http::ResultKind::Succeeded) {
            // Without a check, any transfer that succeeded is accepted.
            failure = check_ ? check_(*request_) : std::string();
            if (failure.empty()) return State::Succeeded;
            failure += " (GET " + request_->Url() + ")";
            // The answer is refused: its file is nobody's.
            std::error_code ignored;
            if (options_.bodyFile) std::filesystem::remove(*options_.bodyFile, ignored);
        } else {
            failure = request_->ErrorText();
        }
    } else {
        const std::uint64_t bytes = request_->BytesReceived();
        if (bytes != lastBytes_) {
            lastBytes_ = bytes;
            lastChange_ = now;
        }
        // Measures silence, not total time: with a timeout of 10 and the last new byte seen at
        // 100, a poll at 109 still runs and one at 110 fails.
        if (now - lastChange_ < timeout_) return State::Running;
        failure = "no data arrived for " + std::to_string(static_cast<long long>(timeout_)) + " seconds (GET " +
                  request_->Url() + ")";
        request_->Abort();
    }
    if (!fallback_) {
        package_.Log(Engine::LogLevel::Warning, fileName_ + " failed at the main address, trying the fallback: " + failure);
        // Kept so that the final error can name both failures.
        error_ = failure;
        fallback_ = true;
        Start(now);
        return State::Running;
    }
    error_ = error_ + "; then at the fallback address: " + failure;
    // Marks the failure as final for later polls; Request() is null from here on.
    request_.reset();
    return State::Failed;
}

}  // namespace Assets::Detail
