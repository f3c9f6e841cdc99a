/*
 * Implements Package: starting it up, fetching its version and manifest, creating tag downloaders,
 * and loading assets and scenes. The asynchronous calls make a Stepper and pass it to
 * ManagerSystem, which moves it on once per frame until its Step returns true. These objects share
 * the package's PackageState, so that state can outlive the Package itself. Asset loads wait in
 * one LoadQueue and either run on a worker thread or go through an installed bundle reader. A
 * package must be initialised and have a manifest before a load can find its asset.
 */
#include "assets/Package.h"

#include "Downloader.h"
#include "ManagerSystem.h"
#include "PackageState.h"
#include "assets/PackageManager.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/SceneAsset.h"
#include "engine/Workers.h"
#include "runtime/AsciiText.h"
#include "runtime/Errors.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

namespace Assets {
namespace Detail {
namespace {

// An operation that runs its whole work in the first frame after it was started.
class InitialiseOperation final : public PackageOperation, public Stepper {
public:
    InitialiseOperation(std::shared_ptr<PackageState> package, PlaySettings settings)
        : package_(std::move(package)), settings_(std::move(settings)) {}

    bool Step(double) override {
        try {
            Run();
            // Set before Succeed, so code that sees the operation succeed can already call what
            // needs an initialised package.
            package_->initialised = true;
            Succeed();
        } catch (const std::exception& error) {
            package_->Log(Engine::LogLevel::Error, std::string("initialisation failed: ") + error.what());
            Fail(error.what());
        }
        // Cleared after a failure as well, because InitialiseAsync refuses to start while this
        // flag is set. A failed start can therefore be tried again.
        package_->initialising = false;
        return true;
    }

private:
    void Run() {
        PackageState& package = *package_;
        if (std::holds_alternative<EditorSimulationSettings>(settings_)) {
            package.mode = Mode::EditorSimulation;
            throw Runtime::InvalidOperationError("the editor simulation mode runs only inside the editor");
        }
        if (auto* offline = std::get_if<OfflineSettings>(&settings_)) {
            package.mode = Mode::Offline;
            package.shippedFolder = offline->shippedFolder.is_absolute()
                                        ? offline->shippedFolder
                                        : Engine::Application::PersistentDataPath() / offline->shippedFolder;
            // The shipped folder is read in two steps: the version file gives the version, and
            // that version gives the manifest's file name. White space round the version is
            // trimmed, so a line break at the end of the file does no harm.
            auto version = ReadWholeFile(package.shippedFolder / VersionFileName(package.name));
            if (!version)
                throw Runtime::IOError("no shipped version file " + (package.shippedFolder / VersionFileName(package.name)).string());
            const std::string text(Runtime::TrimAsciiWhite(*version));
            CheckFileName(text, "shipped version");
            auto manifest = ReadWholeFile(package.shippedFolder / ManifestFileName(package.name, text));
            if (!manifest) throw Runtime::IOError("no shipped manifest for version " + text);
            package.manifest = ParseManifest(*manifest);
            return;
        }
        const bool web = std::holds_alternative<WebSettings>(settings_);
        std::visit(
            [&](auto& set) {
                // Only the settings with an address source have this member; for the other
                // alternatives the body is dropped at compile time. A settings type that adds
                // addresses must bring shippedQuery and bundleReader too, or this no longer
                // compiles.
                if constexpr (requires { set.addresses; }) {
                    package.addresses = set.addresses;
                    package.shippedQuery = set.shippedQuery;
                    package.bundleReader = set.bundleReader;
                }
            },
            settings_);
        if (!package.addresses) throw Runtime::ArgumentError("a package with servers needs an address source");
        package.mode = web ? Mode::Web : Mode::Host;
        package.fileCache = !web || ManagerSystem::Current().webFileCache;
        // Without a file cache there are no folders to prepare and no saved version to read, so a
        // manifest has to come from UpdateManifestAsync.
        if (!package.fileCache) return;
        package.cacheFolder = Engine::Application::PersistentDataPath() / "Packages" / package.name;
        for (const char* folder : {"bundles", "verified", "manifests", "incoming"})
            std::filesystem::create_directories(package.cacheFolder / folder);
        // What an interrupted download left behind is never used: the next download starts it again.
        for (const auto& entry : std::filesystem::directory_iterator(package.cacheFolder / "incoming"))
            std::filesystem::remove_all(entry.path());
        // The version an earlier boot saved lets the package load what its cache holds before any update.
        if (auto saved = ReadWholeFile(package.SavedVersionPath())) {
            // A saved manifest is a convenience only. If it is damaged, the package logs a warning
            // and still initialises, and a later update can supply a manifest.
            try {
                // The saved version is not trimmed: UpdateManifestOperation writes it without a
                // line break, and one added later would be refused here as a control character.
                CheckFileName(*saved, "saved version");
                if (auto text = ReadWholeFile(package.ManifestPath(*saved))) package.manifest = ParseManifest(*text);
            } catch (const std::exception& error) {
                package.Log(Engine::LogLevel::Warning, std::string("the saved manifest is not used: ") + error.what());
            }
        }
    }

    std::shared_ptr<PackageState> package_;
    PlaySettings settings_;
};

// The first Step creates the transfer and polls it at once; later ones only poll. The time of that
// first Step is the one the transfer is given as its start.
class FetchVersionOperation final : public VersionOperation, public Stepper {
public:
    FetchVersionOperation(std::shared_ptr<PackageState> package, bool appendTimeTicks, double timeout)
        : package_(std::move(package)), appendTimeTicks_(appendTimeTicks), timeout_(timeout) {}

    bool Step(double now) override {
        try {
            if (!remote_) {
                std::string query;
                if (appendTimeTicks_) {
                    // The clock value makes the address differ from one request to the next, so a
                    // cache that goes by address does not answer with an old version.
                    query = "?t=" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
                }
                Http::RequestOptions options;
                options.maxBodyBytes = 4096;
                remote_ = std::make_unique<RemoteFile>(*package_, VersionFileName(package_->name), query, options,
                                                       timeout_, nullptr, now);
            }
            switch (remote_->Poll(now)) {
                case RemoteFile::State::Running:
                    return false;
                case RemoteFile::State::Succeeded:
                    // The text is trimmed but not checked as a file name here;
                    // UpdateManifestOperation does that when it is given the version.
                    version_ = std::string(Runtime::TrimAsciiWhite(remote_->Request()->BodyText()));
                    Succeed();
                    return true;
                case RemoteFile::State::Failed:
                    Fail("the package version cannot be fetched: " + remote_->Error());
                    return true;
            }
        } catch (const std::exception& error) {
            Fail(error.what());
        }
        return true;
    }

private:
    std::shared_ptr<PackageState> package_;
    bool appendTimeTicks_;
    double timeout_;
    std::unique_ptr<RemoteFile> remote_;
};

// Makes one version's manifest the current one, from the file cache if a usable copy is there and
// else from the servers. Both ways end in Accept, so a cached copy has to pass the same checks as
// a fetched one.
class UpdateManifestOperation final : public PackageOperation, public Stepper {
public:
    UpdateManifestOperation(std::shared_ptr<PackageState> package, std::string version, bool saveVersion,
                            double timeout)
        : package_(std::move(package)), version_(std::move(version)), saveVersion_(saveVersion), timeout_(timeout) {}

    bool Step(double now) override {
        try {
            if (!remote_) {
                // Checked first, because the version becomes part of a cache path and of the
                // requested file name.
                CheckFileName(version_, "version");
                if (package_->fileCache) {
                    if (auto cached = ReadWholeFile(package_->ManifestPath(version_))) {
                        try {
                            // Nothing is stored, since the text came from that very file. If
                            // parsing or Accept throws, the inner catch logs it and the code goes
                            // on to the fetch, whose result then replaces the cached file.
                            Accept(ParseManifest(*cached), *cached, false);
                            return true;
                        } catch (const std::exception& error) {
                            package_->Log(Engine::LogLevel::Warning,
                                          std::string("the cached manifest is fetched again: ") + error.what());
                        }
                    }
                }
                Http::RequestOptions options;
                // 64 shifted by 20 bits is 67,108,864 bytes, or 64 MiB.
                options.maxBodyBytes = 64u << 20;
                remote_ = std::make_unique<RemoteFile>(*package_, ManifestFileName(package_->name, version_), "",
                                                       options, timeout_, nullptr, now);
            }
            switch (remote_->Poll(now)) {
                case RemoteFile::State::Running:
                    return false;
                case RemoteFile::State::Succeeded: {
                    const std::string& text = remote_->Request()->BodyText();
                    Accept(ParseManifest(text), text, true);
                    return true;
                }
                case RemoteFile::State::Failed:
                    Fail("the manifest of version " + version_ + " cannot be fetched: " + remote_->Error());
                    return true;
            }
        } catch (const std::exception& error) {
            package_->Log(Engine::LogLevel::Error, std::string("manifest update failed: ") + error.what());
            Fail(error.what());
        }
        return true;
    }

private:
    // The order matters. A manifest of another package or version is refused before anything is
    // written. The manifest file is written before the saved version, so the saved version does
    // not name a manifest that has yet to be stored. The manifest in memory changes last, so a
    // failed write leaves the package with the one it had.
    void Accept(Manifest manifest, const std::string& text, bool store) {
        if (manifest.package != package_->name || manifest.version != version_)
            throw Runtime::FormatError("the manifest is that of " + manifest.package + " " + manifest.version +
                                       ", not of " + package_->name + " " + version_);
        if (package_->fileCache) {
            if (store) WriteFileAtomically(package_->ManifestPath(version_), text);
            if (saveVersion_) WriteFileAtomically(package_->SavedVersionPath(), version_);
        }
        // Pointers that FindAsset returned from the previous manifest end here. Loads already
        // queued are not affected, as each has its own copy.
        package_->manifest = std::move(manifest);
        Succeed();
    }

    std::shared_ptr<PackageState> package_;
    std::string version_;
    bool saveVersion_;
    double timeout_;
    std::unique_ptr<RemoteFile> remote_;
};

// Where a load reads a bundle from, taken on the loop's thread so a worker never touches the package.
struct BundleSource {
    BundleInfo bundle;
    std::filesystem::path file;
    // Set only for a package that downloads without a file cache. OpenOwn then reads these bytes
    // and ignores the path. Sharing them keeps them alive for the whole load, even if the package
    // lets them go.
    std::shared_ptr<const std::vector<std::uint8_t>> memory;
};

struct LoadRequest {
    std::string location;
    AssetType type;
    // Asks for the other assets of the same type in the same bundle as well.
    bool all;
};

// Lets a Bundle read downloaded bytes without copying them first. Each stream has its own
// position, so several loads can read the same bytes at once.
class SharedBytesStream final : public Runtime::Stream {
public:
    explicit SharedBytesStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        // Testing the position first keeps the subtraction from wrapping. With 10 bytes, position
        // 8 and a buffer of 4, the count is 2; the next read, at position 10, gives 0 and so marks
        // the end.
        const std::size_t count = position_ >= bytes_->size() ? 0 : std::min(buffer.size(), bytes_->size() - position_);
        std::copy_n(bytes_->data() + position_, count, buffer.data());
        position_ += count;
        return count;
    }
    void Write(std::span<const std::uint8_t>) override {
        throw Runtime::NotSupportedError("a downloaded bundle is read only");
    }
    std::uint64_t Position() const override { return position_; }
    void SetPosition(std::uint64_t position) override { position_ = static_cast<std::size_t>(position); }
    std::uint64_t Length() const override { return bytes_->size(); }
    // Nothing to close: the bytes are let go when the stream is destroyed.
    void Close() override {}

private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::size_t position_ = 0;
};

// Also called on worker threads, so it works from the source alone and must not reach for the
// package's state.
std::shared_ptr<Bundle> OpenOwn(const BundleSource& source) {
    if (source.memory) return Bundle::FromStream(std::make_shared<SharedBytesStream>(source.memory));
    return Bundle::FromFile(source.file);
}

// Puts the asked asset first and any others after it in manifest order. An exception from reading
// any of them ends the whole extraction, so a caller never gets part of a list.
std::vector<std::shared_ptr<const Asset>> Extract(const Bundle& bundle, const Manifest& manifest,
                                                  const LoadRequest& request, std::size_t bundleIndex) {
    std::vector<std::shared_ptr<const Asset>> assets;
    auto add = [&](const AssetInfo& info) {
        auto asset = std::make_shared<Asset>();
        asset->location = info.location;
        asset->type = info.type;
        asset->bytes = bundle.Read(info.location);
        assets.push_back(std::move(asset));
    };
    // Dereferenced without a test, because Prepare has already found this location. The manifest
    // passed in must be the one Prepare looked at, or a copy of it.
    const AssetInfo& asked = *manifest.FindAsset(request.location);
    add(asked);
    if (request.all) {
        // If a bundle holds texts a and b and scene c, asking for all texts at b gives b, then a.
        // The last condition keeps b from being added twice.
        for (const auto& info : manifest.assets)
            if (info.bundle == bundleIndex && info.type == request.type && info.location != asked.location) add(info);
    }
    return assets;
}

// One asynchronous load: on a worker thread when the package reads its bundles itself, else through the
// installed bundle reader's request.
class LoadJob final : public Stepper {
public:
    LoadJob(std::shared_ptr<AssetHandle> handle, std::shared_ptr<PackageState> package, Manifest manifest,
            LoadRequest request, BundleSource source, std::size_t bundleIndex, unsigned priority)
        : handle_(std::move(handle)), package_(std::move(package)), request_(std::move(request)),
          bundleIndex_(bundleIndex), priority_(priority), shared_(std::make_shared<Shared>()) {
        // The job owns a copy of the manifest, so an update while the load waits cannot change
        // what its bundle index refers to.
        shared_->manifest = std::move(manifest);
        shared_->source = std::move(source);
    }

    unsigned Priority() const { return priority_; }
    bool Started() const { return started_; }

    // Called once by LoadQueue, on the loop's thread. It leaves the job waiting either for the
    // reader's request or for the worker's done flag, and Step tells the two apart by whether
    // readerRequest_ is set.
    void Start() {
        started_ = true;
        if (package_->bundleReader) {
            BundleFileInfo info{shared_->source.bundle.name, shared_->source.file.string(), shared_->source.bundle.crc};
            try {
                // The stream is a member, so whatever the reader puts into it lasts as long as the
                // job.
                readerRequest_ = package_->bundleReader->OpenAsync(info, readerStream_);
            } catch (const std::exception& error) {
                handle_->Fail(error.what());
            }
            return;
        }
        // The worker captures the shared block and copies, not this, so the job may be destroyed
        // while the worker is still running.
        Engine::Workers::Run([shared = shared_, request = request_, index = bundleIndex_] {
            std::vector<std::shared_ptr<const Asset>> assets;
            std::string error;
            // The exception is carried over as text, for Step to fail the handle on the loop's
            // thread.
            try {
                assets = Extract(*OpenOwn(shared->source), shared->manifest, request, index);
            } catch (const std::exception& failure) {
                error = failure.what();
            }
            // The slow reading is over by now, so the lock is held only to hand over the result.
            // Step tests done under the same lock and therefore sees the assets and the error
            // complete.
            std::lock_guard lock(shared->mutex);
            shared->assets = std::move(assets);
            shared->error = std::move(error);
            shared->done = true;
        });
    }

    bool Step(double) override {
        // Needed when OpenAsync threw: Start has then failed the handle, but there is no request
        // and no worker. Without this test the job would wait for ever on a done flag that nobody
        // sets and keep its place in the queue.
        if (handle_->IsDone()) return true;
        if (readerRequest_) {
            if (!readerRequest_->IsDone()) return false;
            try {
                // A bundle from the reader is extracted right here, within the frame, and not on a
                // worker.
                handle_->Succeed(Extract(*readerRequest_->Result(), shared_->manifest, request_, bundleIndex_));
            } catch (const std::exception& error) {
                handle_->Fail(error.what());
            }
            return true;
        }
        std::lock_guard lock(shared_->mutex);
        if (!shared_->done) return false;
        if (shared_->error.empty()) {
            handle_->Succeed(std::move(shared_->assets));
        } else {
            handle_->Fail(shared_->error);
        }
        return true;
    }

private:
    // Owned jointly by the job and its worker. The manifest and source are filled in before the
    // worker starts and only read while it runs, so they need no lock; done, assets and error are
    // guarded by the mutex.
    struct Shared {
        Manifest manifest;
        BundleSource source;
        std::mutex mutex;
        bool done = false;
        std::vector<std::shared_ptr<const Asset>> assets;
        std::string error;
    };

    std::shared_ptr<AssetHandle> handle_;
    std::shared_ptr<PackageState> package_;
    LoadRequest request_;
    std::size_t bundleIndex_;
    unsigned priority_;
    std::shared_ptr<Shared> shared_;
    bool started_ = false;
    std::shared_ptr<BundleRequest> readerRequest_;
    std::shared_ptr<Runtime::Stream> readerStream_;
};

// Starts waiting loads, the highest priority first, a few at a time.
class LoadQueue final : public Stepper {
public:
    // Creates the queue when a load needs one. The manager then has it twice: in loadQueue, to be
    // found by the next load, and among its kept steppers, to be moved on each frame.
    static LoadQueue& Of(ManagerSystem& system) {
        if (!system.loadQueue) {
            auto queue = std::make_shared<LoadQueue>(system);
            system.loadQueue = queue;
            system.Keep(queue);
        }
        // The cast is unchecked, so loadQueue must never be given any other kind of Stepper.
        return static_cast<LoadQueue&>(*system.loadQueue);
    }

    explicit LoadQueue(ManagerSystem& system) : system_(system) {}

    void Add(std::shared_ptr<LoadJob> job) { jobs_.push_back(std::move(job)); }

    bool Step(double now) override {
        constexpr std::size_t kAtOnce = 4;
        // New jobs are appended, so the list is sorted again on each step. The sort is stable:
        // jobs of equal priority keep the order they were asked for, so priorities 0, 5, 0 become
        // 5, then the first 0, then the second.
        std::stable_sort(jobs_.begin(), jobs_.end(),
                         [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
        // Running jobs keep their places whatever their priority. With three running and four
        // waiting, one more starts; a newcomer of high priority waits for a free place but is the
        // next to get it.
        std::size_t running = 0;
        for (auto& job : jobs_) running += job->Started() ? 1 : 0;
        for (auto& job : jobs_) {
            if (running >= kAtOnce) break;
            if (!job->Started()) {
                job->Start();
                ++running;
            }
        }
        // A job started just above is stepped in this same pass. Places that become free here are
        // filled on the queue's next step.
        std::erase_if(jobs_, [now](const auto& job) { return job->Started() && job->Step(now); });
        if (!jobs_.empty()) return false;
        // Returning true ends the stepping of this queue, so the manager must forget it as well.
        // Otherwise Of would go on adding jobs to a queue that no longer moves.
        system_.loadQueue = nullptr;
        return true;
    }

private:
    ManagerSystem& system_;
    std::vector<std::shared_ptr<LoadJob>> jobs_;
};

// "levels/forest.scene" gives "forest". Without a slash, rfind returns npos and adding 1 wraps to
// 0, so the whole text is used. A dot in first place is kept, so ".forest" stays as it is.
std::string SceneName(std::string_view location) {
    std::string name(location.substr(location.rfind('/') + 1));
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// Goes through three stages: waiting for the asset's bytes, holding the scene read from them, and
// following the player's own load once activated. With suspend set it stays in the second stage
// until Activate is called.
class PackageSceneLoad final : public SceneHandle, public Stepper {
public:
    PackageSceneLoad(std::string location, std::shared_ptr<AssetHandle> asset, Engine::LoadSceneMode mode,
                     bool suspend)
        : location_(std::move(location)), asset_(std::move(asset)), mode_(mode), suspend_(suspend) {}

    bool IsDone() const override { return !error_.empty() || (load_ && load_->IsDone()); }
    std::string Error() const override { return error_; }
    void Activate() override {
        // Called too early, Activate only lifts the suspension, and Step activates the scene as
        // soon as it has been read.
        if (!scene_) {
            suspend_ = false;
            return;
        }
        load_ = Engine::Player::Current().Scenes().LoadScene(std::move(scene_), mode_);
    }

    bool Step(double) override {
        // Once the player's load exists, that load alone decides when this one is done, and the
        // stages below must not run again.
        if (IsDone() || load_) return IsDone();
        if (!asset_->IsDone()) return false;
        if (asset_->Status() != LoadStatus::Succeeded) {
            error_ = "scene " + location_ + ": " + asset_->Error();
            return true;
        }
        // While the load is suspended, Step comes by here every frame. The test keeps it from
        // reading the scene again from an asset that has already been released.
        if (!scene_) {
            const auto& bytes = asset_->GetAsset()->bytes;
            try {
                scene_ = Engine::ReadSceneAsset(SceneName(location_), std::as_bytes(std::span(bytes)));
            } catch (const std::exception& error) {
                error_ = "scene " + location_ + ": " + error.what();
                return true;
            }
            // Released only now, since bytes refers into the asset and ReadSceneAsset needs it.
            asset_->Release();
        }
        if (!suspend_) Activate();
        // False even just after activation: a later Step reports the end, once the player's load
        // is done.
        return false;
    }

private:
    std::string location_;
    std::shared_ptr<AssetHandle> asset_;
    Engine::LoadSceneMode mode_;
    bool suspend_;
    std::unique_ptr<Engine::Scene> scene_;
    std::shared_ptr<Engine::SceneLoad> load_;
    std::string error_;
};

}  // namespace
}  // namespace Detail

using Detail::ManagerSystem;
using Detail::PackageState;

// The state is shared with operations, downloaders and loads, which can therefore finish after the
// Package is gone.
Package::Package(std::string name) : state_(std::make_shared<PackageState>()) { state_->name = std::move(name); }
Package::~Package() = default;

const std::string& Package::Name() const { return state_->name; }

std::shared_ptr<PackageOperation> Package::InitialiseAsync(PlaySettings settings) {
    if (state_->initialised || state_->initialising)
        throw Runtime::InvalidOperationError("package '" + state_->name + "' is initialised already");
    state_->initialising = true;
    // Copied before the next line moves the settings away; Settings() answers from this copy.
    state_->settings = settings;
    auto operation = std::make_shared<Detail::InitialiseOperation>(state_, std::move(settings));
    // Add takes only a weak reference, so the work goes on only while the caller holds the
    // returned operation. The version and manifest requests below work the same way.
    ManagerSystem::Current().Add(operation);
    return operation;
}

namespace {
// Throws straight to the caller, so no operation is created for a package that cannot run it. The
// text in what completes the message, as in "cannot request its version".
void RequireServers(const PackageState& state, const char* what) {
    if (!state.initialised)
        throw Runtime::InvalidOperationError("package '" + state.name + "' is not initialised; cannot " + what);
    if (state.mode != Detail::Mode::Host && state.mode != Detail::Mode::Web)
        throw Runtime::InvalidOperationError("package '" + state.name + "' has no servers; cannot " + what);
}
}  // namespace

std::shared_ptr<VersionOperation> Package::RequestVersionAsync(bool appendTimeTicks, double timeoutSeconds) {
    RequireServers(*state_, "request its version");
    auto operation = std::make_shared<Detail::FetchVersionOperation>(state_, appendTimeTicks, timeoutSeconds);
    ManagerSystem::Current().Add(operation);
    return operation;
}

std::shared_ptr<PackageOperation> Package::UpdateManifestAsync(std::string version, bool saveVersion,
                                                               double timeoutSeconds) {
    RequireServers(*state_, "update its manifest");
    auto operation =
        std::make_shared<Detail::UpdateManifestOperation>(state_, std::move(version), saveVersion, timeoutSeconds);
    ManagerSystem::Current().Add(operation);
    return operation;
}

// Fixes the list of bundles at the time of the call, with copies of their entries, so a later
// manifest update does not alter it. Unlike the operations above, the downloader is not given to
// the manager here; the caller has to call Begin.
std::shared_ptr<PackageDownloader> Package::CreateTagDownloader(std::string_view tag, int maxConcurrent, int tries,
                                                                double timeoutSeconds) {
    if (!state_->manifest)
        throw Runtime::InvalidOperationError("package '" + state_->name + "' has no manifest to download from");
    // Written as a negation so that a NaN timeout is refused too, which a test for <= 0 would let
    // through.
    if (maxConcurrent < 1 || tries < 1 || !(timeoutSeconds > 0))
        throw Runtime::ArgumentError("a downloader needs at least one transfer at once, one try and a positive timeout");
    std::vector<BundleInfo> missing;
    for (const auto& bundle : state_->manifest->bundles) {
        if (!bundle.HasTag(tag) || state_->HasBundle(bundle)) continue;
        // A bundle that ships with the player needs no download. The query gets the checksum as
        // decimal text, so 255 is passed as "255".
        if (state_->shippedQuery &&
            state_->shippedQuery->IsShipped(state_->name, bundle.name, std::to_string(bundle.crc)))
            continue;
        missing.push_back(bundle);
    }
    return std::make_shared<Detail::TagDownloader>(state_, std::move(missing), maxConcurrent, tries, timeoutSeconds);
}

const PlaySettings* Package::Settings() const { return state_->settings ? &*state_->settings : nullptr; }

// Null until a manifest is there. What the pointer leads to is replaced by the next successful
// update, so it should not be kept across frames.
const Manifest* Package::CurrentManifest() const { return state_->manifest ? &*state_->manifest : nullptr; }

// Empty unless the package was initialised with servers and a file cache.
std::filesystem::path Package::CacheFolder() const { return state_->cacheFolder; }

bool Package::IsCached(const BundleInfo& bundle) const { return state_->IsCached(bundle); }

namespace {

// Finds what a load needs; a failed handle when it cannot start.
struct Prepared {
    // Empty means that the load can start; otherwise the other members are not to be used.
    std::string error;
    Detail::BundleSource source;
    std::size_t bundleIndex = 0;
};

// Checks in order that there is a manifest, that it has the location, that the type matches and
// that the bundle is present. Problems come back as text and not as exceptions, so callers can put
// them into a failed handle.
Prepared Prepare(const PackageState& state, std::string_view location, AssetType type) {
    Prepared prepared;
    const std::string where = "package '" + state.name + "': ";
    if (!state.manifest) {
        prepared.error = where + "no manifest to load '" + std::string(location) + "' from";
        return prepared;
    }
    const AssetInfo* asset = state.manifest->FindAsset(location);
    if (asset == nullptr) {
        prepared.error = where + "no asset at '" + std::string(location) + "'";
        return prepared;
    }
    if (asset->type != type) {
        prepared.error = where + "the asset at '" + std::string(location) + "' is a " +
                         std::string(AssetTypeName(asset->type)) + " asset, not a " +
                         std::string(AssetTypeName(type)) + " asset";
        return prepared;
    }
    // No range check is needed, as ParseManifest refuses an asset whose bundle index is outside
    // the list.
    const BundleInfo& bundle = state.manifest->bundles[asset->bundle];
    if (!state.HasBundle(bundle)) {
        prepared.error = where + "bundle " + bundle.name + " of '" + std::string(location) + "' is not downloaded";
        return prepared;
    }
    prepared.bundleIndex = asset->bundle;
    prepared.source.bundle = bundle;
    prepared.source.file = state.BundlePath(bundle.name);
    // An offline package reads its shipped files whatever fileCache says, hence the test of the
    // mode. For the rest, this shares the downloaded bytes with the load.
    if (!state.fileCache && state.mode != Detail::Mode::Offline) prepared.source.memory = state.memoryBundles.at(bundle.name);
    return prepared;
}

}  // namespace

// A load that cannot start still returns a handle, already failed, so callers have one place to
// look for errors. Otherwise the job only joins the queue here and starts when the queue is next
// stepped.
std::shared_ptr<AssetHandle> Package::LoadAssetAsync(std::string_view location, AssetType type, unsigned priority) {
    auto handle = std::make_shared<AssetHandle>();
    auto prepared = Prepare(*state_, location, type);
    if (!prepared.error.empty()) {
        handle->Fail(prepared.error);
        return handle;
    }
    auto& system = ManagerSystem::Current();
    Detail::LoadQueue::Of(system).Add(std::make_shared<Detail::LoadJob>(
        handle, state_, *state_->manifest, Detail::LoadRequest{std::string(location), type, false},
        std::move(prepared.source), prepared.bundleIndex, priority));
    return handle;
}

std::shared_ptr<AssetHandle> Package::LoadAllAssetsAsync(std::string_view location, AssetType type,
                                                         unsigned priority) {
    auto handle = std::make_shared<AssetHandle>();
    auto prepared = Prepare(*state_, location, type);
    if (!prepared.error.empty()) {
        handle->Fail(prepared.error);
        return handle;
    }
    Detail::LoadQueue::Of(ManagerSystem::Current())
        .Add(std::make_shared<Detail::LoadJob>(handle, state_, *state_->manifest,
                                               Detail::LoadRequest{std::string(location), type, true},
                                               std::move(prepared.source), prepared.bundleIndex, priority));
    return handle;
}

namespace {
// Does the whole load on the calling thread, past the queue and its limit, so the handle already
// has its result or its error on return. The caller is held up for as long as the reading takes.
std::shared_ptr<AssetHandle> LoadNow(PackageState& state, std::string_view location, AssetType type, bool all) {
    auto handle = std::make_shared<AssetHandle>();
    auto prepared = Prepare(state, location, type);
    if (!prepared.error.empty()) {
        handle->Fail(prepared.error);
        return handle;
    }
    try {
        std::shared_ptr<Bundle> bundle;
        // Declared outside the branch so that whatever the reader puts into it lasts until Extract
        // has read the bundle.
        std::shared_ptr<Runtime::Stream> stream;
        if (state.bundleReader) {
            bundle = state.bundleReader->Open(
                {prepared.source.bundle.name, prepared.source.file.string(), prepared.source.bundle.crc}, stream);
        } else {
            bundle = Detail::OpenOwn(prepared.source);
        }
        handle->Succeed(Detail::Extract(*bundle, *state.manifest, {std::string(location), type, all}, prepared.bundleIndex));
    } catch (const std::exception& error) {
        handle->Fail(error.what());
    }
    return handle;
}
}  // namespace

std::shared_ptr<AssetHandle> Package::LoadAsset(std::string_view location, AssetType type) {
    return LoadNow(*state_, location, type, false);
}

std::shared_ptr<AssetHandle> Package::LoadAllAssets(std::string_view location, AssetType type) {
    return LoadNow(*state_, location, type, true);
}

std::shared_ptr<SceneHandle> Package::LoadSceneAsync(std::string_view location, Engine::LoadSceneMode mode,
                                                     bool suspendLoad, unsigned priority) {
    // The priority orders only the reading of the asset. If that cannot start, the handle is
    // already failed, and the scene load takes over its error on its first Step.
    auto asset = LoadAssetAsync(location, AssetType::Scene, priority);
    auto load = std::make_shared<Detail::PackageSceneLoad>(std::string(location), std::move(asset), mode, suspendLoad);
    // The manager holds a scene load until it ends, whether or not anyone waits for it.
    ManagerSystem::Current().Keep(load);
    return load;
}

}  // namespace Assets
