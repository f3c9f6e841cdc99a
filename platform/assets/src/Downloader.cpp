/*
 * Downloads a list of bundles for one package, checking each against the manifest's size and CRC
 * before storing it. Begin hands the downloader to the manager system, and each Step then fills
 * free slots from the waiting queue, polls the running transfers, and stores, retries or gives up
 * on those that ended. The first bundle to run out of tries fails the whole download.
 */
#include "Downloader.h"

#include "ManagerSystem.h"
#include "runtime/Errors.h"

#include <zlib.h>

#include <algorithm>

namespace Assets::Detail {

// The totals are fixed here, so progress is measured against the full list even as the queue
// drains.
TagDownloader::TagDownloader(std::shared_ptr<PackageState> package, std::vector<BundleInfo> bundles,
                             int maxConcurrent, int tries, double timeout)
    : package_(std::move(package)), maxConcurrent_(maxConcurrent), tries_(tries), timeout_(timeout) {
    for (auto& bundle : bundles) {
        totalBytes_ += static_cast<std::int64_t>(bundle.size);
        waiting_.push_back({std::move(bundle), tries_, nullptr, {}});
    }
    totalCount_ = static_cast<std::int32_t>(waiting_.size());
}

void TagDownloader::Begin() {
    // Any later call, even after a failure, finds a status other than Idle and does nothing.
    if (status_ != DownloadStatus::Idle) return;
    status_ = DownloadStatus::Running;
    // An empty list succeeds without being added to the manager, so no callback runs.
    if (totalCount_ == 0) {
        status_ = DownloadStatus::Succeeded;
        return;
    }
    ManagerSystem::Current().Add(shared_from_this());
}

// Serves first tries and retries alike; assigning `remote` drops the previous attempt.
void TagDownloader::StartFile(File& file, double now) {
    const BundleInfo& bundle = file.bundle;
    Http::RequestOptions options;
    // An answer longer than the manifest says can only be wrong: it ends at the byte past the size.
    options.maxBodyBytes = bundle.size;
    if (package_->fileCache) options.bodyFile = package_->IncomingPath(bundle.name);
    const bool toFile = package_->fileCache;
    file.remote = std::make_unique<RemoteFile>(
        *package_, bundle.name, std::string(), options, timeout_,
        [bundle, toFile](const Http::Request& request) -> std::string {
            const std::uint64_t size = toFile ? request.BytesReceived() : request.BodyText().size();
            // Size goes first, so a body cut at 990 of 1000 bytes is reported as a wrong size, not
            // a wrong CRC.
            if (size != bundle.size)
                return "size " + std::to_string(size) + " where the manifest says " + std::to_string(bundle.size);
            const auto crc = toFile ? request.BodyCrc32()
                                    : static_cast<std::uint32_t>(crc32_z(
                                          0, reinterpret_cast<const Bytef*>(request.BodyText().data()), size));
            if (crc != bundle.crc)
                return "CRC " + std::to_string(crc) + " where the manifest says " + std::to_string(bundle.crc);
            return {};
        },
        now);
}

// Returns true once there is nothing left to do, false while it needs another call.
bool TagDownloader::Step(double now) {
    if (status_ != DownloadStatus::Running) return true;
    // With a limit of 3 and 5 bundles, 3 start at once; a slot freed below is refilled on the next
    // Step.
    while (static_cast<int>(running_.size()) < maxConcurrent_ && !waiting_.empty()) {
        running_.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
        StartFile(running_.back(), now);
    }
    // `i` advances only past files that stay, because erasing one moves the next into its place.
    for (std::size_t i = 0; i < running_.size();) {
        File& file = running_[i];
        const auto state = file.remote->Poll(now);
        if (state == RemoteFile::State::Running) {
            ++i;
            continue;
        }
        if (state == RemoteFile::State::Succeeded) {
            // A bundle that cannot be stored counts as a failed try, just like a failed transfer.
            try {
                if (package_->fileCache) {
                    package_->AddToCache(file.bundle, *file.remote->BodyFile());
                } else {
                    // Copies the body, since the request that holds it goes away with the erase
                    // below.
                    package_->memoryBundles[file.bundle.name] = std::make_shared<const std::vector<std::uint8_t>>(
                        file.remote->Request()->BodyText().begin(), file.remote->Request()->BodyText().end());
                }
                ++currentCount_;
                doneBytes_ += static_cast<std::int64_t>(file.bundle.size);
                running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            } catch (const std::exception& error) {
                file.lastError = error.what();
            }
        } else {
            file.lastError = file.remote->Error();
        }
        // With 3 tries, the first two failures leave 2 and 1 and start again; the third leaves 0
        // and ends the download.
        if (--file.triesLeft > 0) {
            package_->Log(Engine::LogLevel::Warning, file.bundle.name + " failed, trying again: " + file.lastError);
            StartFile(file, now);
            ++i;
            continue;
        }
        const std::string name = file.bundle.name, error = file.lastError;  // Finish drops the file
        Finish(name, error);
        return true;
    }
    // Runs before the status changes, so the last progress call shows the full counts while
    // Status() is still Running.
    ReportProgress();
    if (running_.empty() && waiting_.empty()) {
        status_ = DownloadStatus::Succeeded;
        return true;
    }
    return false;
}

void TagDownloader::ReportProgress() {
    // Each running file counts up to its manifest size at most: 500 bytes done, plus 300 of 400,
    // plus 101 of 100, gives 900.
    std::int64_t bytes = doneBytes_;
    for (const File& file : running_)
        bytes += std::min<std::int64_t>(static_cast<std::int64_t>(file.remote->BytesReceived()),
                                        static_cast<std::int64_t>(file.bundle.size));
    currentBytes_ = bytes;
    if (currentCount_ == reportedCount_ && currentBytes_ == reportedBytes_) return;
    reportedCount_ = currentCount_;
    reportedBytes_ = currentBytes_;
    if (onProgress_) onProgress_(totalCount_, currentCount_, totalBytes_, currentBytes_);
}

// The status and error are set before the callback, so it can already read them. Bundles stored
// earlier stay stored.
void TagDownloader::Finish(const std::string& fileName, const std::string& error) {
    // Dropping the requests aborts them; their partial files go with them.
    running_.clear();
    waiting_.clear();
    error_ = fileName + ": " + error;
    status_ = DownloadStatus::Failed;
    package_->Log(Engine::LogLevel::Error, "download failed at " + error_);
    if (onError_) onError_(fileName, error);
}

}  // namespace Assets::Detail
