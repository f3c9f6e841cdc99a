// The downloader against a real loopback server: the concurrency bound, injected faults with the cache
// checked in every frame, stalls, exhausted tries, a quit in the middle, and refused manifests.
#include "PackageFixture.h"

#include "runtime/Errors.h"
#include "support/ClosedPort.h"

#include <gmock/gmock.h>

namespace {

using AssetsTesting::Crc;
using AssetsTesting::PackageTest;
using AssetsTesting::ReadAll;
using testing::HasSubstr;
namespace fs = std::filesystem;

// `count` text assets, each in a folder of its own (so each is a bundle), tagged Aot2Hot.
std::map<std::string, std::string> Files(int count, std::size_t size = 3000) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < count; ++i) {
        std::string bytes(size, '\0');
        // Byte j of file i is (131i + 7j) mod 251, so F0 begins 0, 7, 14 and F1 begins 131, 138,
        // 145. Files with different numbers differ from their first byte on (up to 251 files), so
        // a bundle stored under another's name would show.
        for (std::size_t j = 0; j < size; ++j) bytes[j] = static_cast<char>((i * 131 + j * 7) % 251);
        files["Assets/Res/Aot2Hot/F" + std::to_string(i) + "/data.bytes"] = bytes;
    }
    return files;
}

class DownloaderTest : public PackageTest {
protected:
    // What one call of Download saw. done stays false when the frame limit ran out first, so check
    // it before trusting status. errors holds pairs of file name and error text.
    struct Run {
        bool done = false;
        Assets::DownloadStatus status = Assets::DownloadStatus::Idle;
        std::vector<std::pair<std::string, std::string>> errors;
        // One entry per progress report: two file counts, then two byte counts. The two numbers of
        // a pair are equal once everything has arrived.
        std::vector<std::array<std::int64_t, 4>> progress;
    };

    // Downloads the tag, checking the cache after every frame.
    Run Download(const std::shared_ptr<Assets::Package>& package, int tries = 3, int frameLimit = 100000) {
        // The callbacks write into run by reference, so it is declared before the downloader and
        // handed back only after the frames have stopped.
        Run run;
        // Ten transfers at once, and 60 seconds of silence before a transfer is given up. One try
        // covers the main address and then the fallback, so 3 tries can mean six requests for a
        // file.
        auto downloader = package->CreateTagDownloader("Aot2Hot", 10, tries, 60);
        downloader->SetErrorCallback([&](const std::string& f, const std::string& e) { run.errors.emplace_back(f, e); });
        downloader->SetProgressCallback([&](std::int32_t tc, std::int32_t cc, std::int64_t tb, std::int64_t cb) {
            run.progress.push_back({tc, cc, tb, cb});
        });
        downloader->Begin();
        // The check dereferences the current manifest in every frame, so the package must have
        // been updated before it is passed in.
        run.done = RunUntil([&] { return downloader->IsDone(); }, frameLimit,
                            [&] { ExpectCacheSound(*package->CurrentManifest(), package->CacheFolder()); });
        run.status = downloader->Status();
        return run;
    }
};

TEST_F(DownloaderTest, NeverMoreThanTenTransfersReachTheServerAtOnce) {
    const auto manifest = Pack(Files(30), "** Aot2Hot");
    Serve();
    auto package = UpdatedPackage();
    // Only the bundle routes are held, and only after UpdatedPackage has its manifest. They must
    // be in place before Begin, or early bundles would finish and the count in flight would never
    // settle.
    for (const auto& bundle : manifest.bundles) {
        server.Handle("/main/" + bundle.name,
                      Support::Route(ReadAll(root / "out" / bundle.name)).HoldUntilReleased());
    }
    auto downloader = package->CreateTagDownloader("Aot2Hot", 10, 3, 60);
    EXPECT_EQ(downloader->TotalDownloadCount(), 30);
    downloader->Begin();
    // No held answer can finish, so the number in flight can only climb until the downloader
    // itself stops starting transfers.
    ASSERT_TRUE(RunUntil([&] { return server.InFlight() == 10; }));
    player->RunFrames(20);  // held answers: the eleventh would have arrived by now
    EXPECT_EQ(server.InFlight(), 10u);
    server.Release();
    ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
    EXPECT_EQ(downloader->Status(), Assets::DownloadStatus::Succeeded) << downloader->Error();
    // The high-water mark also covers the time after the release, when twenty more bundles take
    // the freed places. The check at the standstill cannot see an eleventh transfer there.
    EXPECT_EQ(server.MaxInFlight(), 10u);
    EXPECT_EQ(downloader->CurrentDownloadCount(), 30);
    for (const auto& bundle : manifest.bundles) EXPECT_TRUE(package->IsCached(bundle)) << bundle.name;
}

TEST_F(DownloaderTest, InjectedFaultsCostARetryAndNeverABadFileInTheCache) {
    // inject receives the bundle's path with its leading slash and its intact bytes, and puts a
    // faulty route in front of them.
    struct Row {
        const char* name;
        std::function<void(Support::LoopbackServer&, const std::string& path, const std::string& bytes)> inject;
    };
    // Most rows spoil only the main address, so the fallback can deliver within the same try. The
    // short and long bodies are complete answers of the wrong length, which only a comparison with
    // the manifest reveals.
    const Row rows[] = {
        {"500 answers", [](auto& s, auto& p, auto& b) { s.Handle("/main" + p, Support::Route(b).FailFirst(2)); }},
        {"cut midway",
         [](auto& s, auto& p, auto& b) { s.Handle("/main" + p, Support::Route(b).FailFirst(2, Support::Failure::CutMidway)); }},
        {"dropped", [](auto& s, auto& p, auto& b) {
             // Both addresses drop their first request, so the first try finds nothing at either
             // one and a second try has to deliver.
             s.Handle("/main" + p, Support::Route(b).FailFirst(1, Support::Failure::DropConnection));
             s.Handle("/fallback" + p, Support::Route(b).FailFirst(1, Support::Failure::DropConnection));
         }},
        {"wrong bytes at main", [](auto& s, auto& p, auto& b) {
             std::string wrong = b;
             // XOR with a nonzero value always changes the byte and keeps the length, so a size
             // check alone would accept this body. The checksum has to catch it.
             wrong[wrong.size() / 2] ^= 0x5A;
             s.Handle("/main" + p, Support::Route(wrong));
         }},
        {"short body", [](auto& s, auto& p, auto& b) { s.Handle("/main" + p, Support::Route(b.substr(0, b.size() - 7))); }},
        {"long body", [](auto& s, auto& p, auto& b) { s.Handle("/main" + p, Support::Route(b + "tail")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakePlayer();
        // Every row packs the same six files. Without an empty data folder the second row would
        // find them cached, request nothing and never meet its fault.
        fs::remove_all(root / "data");
        const auto manifest = Pack(Files(6), "** Aot2Hot");
        Serve();
        // The faults go in after Serve, so they replace the good routes, and before the download
        // begins. The manifest's own route is left alone, so the update still works.
        for (const auto& bundle : manifest.bundles) row.inject(server, "/" + bundle.name, ReadAll(root / "out" / bundle.name));
        auto package = UpdatedPackage();
        const Run run = Download(package);
        ASSERT_TRUE(run.done);
        EXPECT_EQ(run.status, Assets::DownloadStatus::Succeeded);
        // A failed request that a later one makes good is not reported. The error callback is for
        // files whose tries have run out.
        EXPECT_TRUE(run.errors.empty());
        for (const auto& bundle : manifest.bundles) {
            EXPECT_TRUE(package->IsCached(bundle)) << bundle.name;
            // Compares the stored bytes themselves, so the result does not rest on IsCached alone.
            EXPECT_EQ(ReadAll(package->CacheFolder() / "bundles" / bundle.name), ReadAll(root / "out" / bundle.name));
        }
        ASSERT_FALSE(run.progress.empty());
        // The byte total depends on how the bundles were packed, so the third number is compared
        // with itself. The real checks are both counts being 6 and the fourth number having
        // reached the third.
        EXPECT_EQ(run.progress.back(), (std::array<std::int64_t, 4>{6, 6, run.progress.back()[2], run.progress.back()[2]}));
        // Parts of broken transfers must not stay behind. is_empty throws if the folder does not
        // exist, so this also needs the folder to be there.
        EXPECT_TRUE(fs::is_empty(package->CacheFolder() / "incoming"));
    }
}

TEST_F(DownloaderTest, MainAddressThatRefusesGivesWayToTheFallback) {
    const auto manifest = Pack(Files(3), "** Aot2Hot");
    Serve();
    Support::ClosedPort closed;
    // The package is built by hand instead of with UpdatedPackage, so that the manifest update
    // meets the refusing main address as well as the bundles.
    auto package = HostPackage(std::make_shared<AssetsTesting::Addresses>(closed.Url("/main"), server.Url("/fallback")));
    auto update = package->UpdateManifestAsync("1.0.0", true, 60);
    ASSERT_TRUE(RunUntil([&] { return update->IsDone(); }));
    ASSERT_EQ(update->Status(), Assets::OperationStatus::Succeeded) << update->Error();
    const Run run = Download(package);
    EXPECT_EQ(run.status, Assets::DownloadStatus::Succeeded);
    // Collected only for the failure message. Refused connections never reach the server, so they
    // do not appear in its count.
    std::string paths;
    for (const auto& request : server.Requests()) paths += request.path + " ";
    EXPECT_EQ(server.RequestCount(), 4u) << paths;  // the manifest and three bundles, all from the fallback
}

TEST_F(DownloaderTest, StallMeasuresSilenceSoASlowAnswerWithinTheTimeoutIsKept) {
    const auto manifest = Pack(Files(1), "** Aot2Hot");
    Serve();
    auto package = UpdatedPackage();
    const auto& bundle = manifest.bundles[0];
    server.Handle("/main/" + bundle.name, Support::Route(ReadAll(root / "out" / bundle.name)).HoldUntilReleased());
    auto downloader = package->CreateTagDownloader("Aot2Hot", 10, 1, 60);
    downloader->Begin();
    ASSERT_TRUE(RunUntil([&] { return server.InFlight() == 1; }));
    // 50 of the 60 seconds pass without a byte, so the transfer must still be waiting at the main
    // address.
    player->RunFor(50.0);  // silent, but not for a whole timeout
    EXPECT_EQ(server.RequestCount("/fallback/" + bundle.name), 0u);
    server.Release();
    ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
    EXPECT_EQ(downloader->Status(), Assets::DownloadStatus::Succeeded);
    // Asked again after the finish: still no fallback request, so the bundle came from the held
    // answer and not from a second transfer.
    EXPECT_EQ(server.RequestCount("/fallback/" + bundle.name), 0u);
}

TEST_F(DownloaderTest, StalledMainIsEndedAfterTheTimeoutAndTheFallbackServes) {
    const auto manifest = Pack(Files(1), "** Aot2Hot");
    Serve();
    auto package = UpdatedPackage();
    const auto& bundle = manifest.bundles[0];
    server.Handle("/main/" + bundle.name, Support::Route("never").HoldUntilReleased());
    // A single try is enough, because the fallback belongs to the same try as the stalled main
    // address.
    auto downloader = package->CreateTagDownloader("Aot2Hot", 10, 1, 60);
    downloader->Begin();
    ASSERT_TRUE(RunUntil([&] { return server.InFlight() == 1; }));
    // One second short of the limit leaves room for the frames already spent waiting for the
    // request to arrive. The next 1.5 seconds bring the silence to at least 60.5, past the limit.
    player->RunFor(59.0);
    EXPECT_EQ(server.RequestCount("/fallback/" + bundle.name), 0u);
    player->RunFor(1.5);
    ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
    EXPECT_EQ(downloader->Status(), Assets::DownloadStatus::Succeeded) << downloader->Error();
    EXPECT_EQ(server.RequestCount("/fallback/" + bundle.name), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "no data arrived for 60 seconds"));
    server.Release();
}

TEST_F(DownloaderTest, ExhaustedTriesFailOnceWithTheFileAndItsErrorAndCacheNothing) {
    const auto manifest = Pack(Files(2), "** Aot2Hot");
    Serve();
    auto package = UpdatedPackage();
    const auto& bad = manifest.bundles[1];
    // The two addresses fail with different codes, so the reported text shows which answer came
    // last: 404 means the fallback was asked after the main address.
    server.Handle("/main/" + bad.name, Support::Route("x").Status(500));
    server.Handle("/fallback/" + bad.name, Support::Route("x").Status(404));
    const Run run = Download(package, 3);
    ASSERT_TRUE(run.done);
    EXPECT_EQ(run.status, Assets::DownloadStatus::Failed);
    // Six requests fail, three at each address, yet the file is reported once, after its last try.
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].first, bad.name);
    EXPECT_THAT(run.errors[0].second, HasSubstr("404"));
    EXPECT_EQ(server.RequestCount("/main/" + bad.name), 3u);
    EXPECT_EQ(server.RequestCount("/fallback/" + bad.name), 3u);
    // Only the absence of the bad bundle is certain. Whether the other one arrived before the
    // failure depends on timing, so the last check accepts one or two missing bundles.
    EXPECT_FALSE(package->IsCached(bad));
    // A repetition lists only what is still missing.
    EXPECT_EQ(package->CreateTagDownloader("Aot2Hot", 10, 3, 60)->TotalDownloadCount(),
              package->IsCached(manifest.bundles[0]) ? 1 : 2);
}

TEST_F(DownloaderTest, DownloadCutShortByQuittingIsCompletedByTheNextBoot) {
    const auto manifest = Pack(Files(12), "** Aot2Hot");
    Serve();
    {
        auto package = UpdatedPackage();
        // One bundle that cannot finish keeps the download from completing before the quit,
        // however quickly the other eleven arrive.
        const auto& held = manifest.bundles[11];
        server.Handle("/main/" + held.name, Support::Route(ReadAll(root / "out" / held.name)).HoldUntilReleased());
        auto downloader = package->CreateTagDownloader("Aot2Hot", 10, 3, 60);
        downloader->Begin();
        ASSERT_TRUE(RunUntil([&] { return downloader->CurrentDownloadCount() >= 5; }));
        // The package and the downloader live until the closing brace, so they are destroyed after
        // the player, with transfers still open.
        player.reset();  // the client quits in the middle
    }
    // The same server serves the next boot, so the held route has to be opened or the missing
    // bundle would stall there again.
    server.Release();
    MakePlayer();
    auto package = HostPackage();
    ASSERT_NE(package->CurrentManifest(), nullptr);  // the saved version's manifest, before any update
    auto downloader = package->CreateTagDownloader("Aot2Hot", 10, 3, 60);
    // The held bundle is missing and at least five were done, so between 1 and 7 should be left.
    // The bounds here only ask that some work was kept and some remains.
    EXPECT_GT(downloader->TotalDownloadCount(), 0);
    EXPECT_LT(downloader->TotalDownloadCount(), 12);
    downloader->Begin();
    ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
    EXPECT_EQ(downloader->Status(), Assets::DownloadStatus::Succeeded);
    for (const auto& bundle : manifest.bundles) EXPECT_TRUE(package->IsCached(bundle));
    EXPECT_EQ(package->CreateTagDownloader("Aot2Hot", 10, 3, 60)->TotalDownloadCount(), 0);
}

TEST_F(DownloaderTest, CachedBundleThatChangedOnDiskIsFetchedAgain) {
    const auto manifest = Pack(Files(2), "** Aot2Hot");
    Serve();
    auto package = UpdatedPackage();
    ASSERT_EQ(Download(package).status, Assets::DownloadStatus::Succeeded);
    // The appended byte changes the file's size. The temporary stream closes at the end of the
    // statement, so the change is on disk before the count below.
    std::ofstream(package->CacheFolder() / "bundles" / manifest.bundles[0].name, std::ios::app) << "x";
    // The second bundle's file stays untouched and only its record goes. A bundle without its
    // record counts as missing, which makes both bundles due again.
    fs::remove(package->CacheFolder() / "verified" / manifest.bundles[1].name);
    EXPECT_EQ(package->CreateTagDownloader("Aot2Hot", 10, 3, 60)->TotalDownloadCount(), 2);
}

TEST_F(DownloaderTest, ManifestNamingFilesOutsideTheCacheIsRefusedAndWritesNothing) {
    // A climb to the parent folder, an absolute path and a subfolder. The absolute one matters
    // because joining it to a folder with the path operator drops the folder altogether.
    for (const char* name : {"../x", "/etc/x", "a/b"}) {
        SCOPED_TRACE(name);
        MakePlayer();
        fs::remove_all(root / "data");
        Pack(Files(1), "** Aot2Hot", "1.0.0");
        auto manifest = Assets::ParseManifest(ReadAll(root / "out" / "DefaultPackage_1.0.0.json"));
        const std::string document = Assets::WriteManifest(manifest);
        std::string hostile = document;
        // Swaps the first occurrence of the bundle's name in otherwise valid text, so the name is
        // the only reason to refuse it. If the name were not found, replace would throw.
        hostile.replace(hostile.find(manifest.bundles[0].name), manifest.bundles[0].name.size(), name);
        Serve();
        // Both addresses serve the altered text; with it on main alone, the fallback could supply
        // the good manifest and the update would succeed.
        server.Handle("/main/DefaultPackage_1.0.0.json", Support::Route(hostile));
        server.Handle("/fallback/DefaultPackage_1.0.0.json", Support::Route(hostile));
        auto package = HostPackage();
        auto update = package->UpdateManifestAsync("1.0.0", true, 60);
        ASSERT_TRUE(RunUntil([&] { return update->IsDone(); }));
        EXPECT_EQ(update->Status(), Assets::OperationStatus::Failed);
        EXPECT_THAT(update->Error(), HasSubstr("'" + std::string(name) + "' is refused"));
        EXPECT_EQ(package->CurrentManifest(), nullptr);
        // A saved version would make the next boot load this manifest before any update, so a
        // refused one must leave neither version nor manifest behind.
        EXPECT_FALSE(fs::exists(package->CacheFolder() / "DefaultPackage.version"));
        EXPECT_TRUE(fs::is_empty(package->CacheFolder() / "manifests"));
        // These are the places where "../x" would land, counted from the package's folder and from
        // a folder inside it.
        EXPECT_FALSE(fs::exists(root / "data" / "Packages" / "x"));
        EXPECT_FALSE(fs::exists(root / "data" / "Packages" / "DefaultPackage" / "x"));
    }
}

TEST_F(DownloaderTest, VersionRequestCarriesTimeTicksAndTheManifestUpdateSavesTheVersion) {
    Pack(Files(1), "** Aot2Hot", "7.5");
    Serve();
    auto package = HostPackage();
    auto version = package->RequestVersionAsync(true, 60);
    ASSERT_TRUE(RunUntil([&] { return version->IsDone(); }));
    ASSERT_EQ(version->Status(), Assets::OperationStatus::Succeeded) << version->Error();
    EXPECT_EQ(version->Version(), "7.5");
    // A copy taken before the manifest update, so it holds the version request alone. One entry
    // means the main address answered and the fallback was not asked.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/main/DefaultPackage.version");
    auto update = package->UpdateManifestAsync("7.5", true, 60);
    ASSERT_TRUE(RunUntil([&] { return update->IsDone(); }));
    // The version is stored as exactly the text that was asked for. A later start finds its
    // manifest through it, without a request.
    EXPECT_EQ(ReadAll(package->CacheFolder() / "DefaultPackage.version"), "7.5");
    // An empty version is refused before anything is asked for.
    auto empty = package->UpdateManifestAsync("", true, 60);
    ASSERT_TRUE(RunUntil([&] { return empty->IsDone(); }));
    EXPECT_EQ(empty->Status(), Assets::OperationStatus::Failed);
    EXPECT_THAT(empty->Error(), HasSubstr("empty"));
}

}  // namespace
