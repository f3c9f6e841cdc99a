// The launcher's asset package steps: the services, the play modes, a failed initialisation, the
// version, manifest and download steps against a package served from a loopback server, their
// repetitions and the downloader callbacks' texts.
#include "LauncherFixture.h"

#include "aot/AotMgrServices.h"
#include "aot/OperationOutcome.h"
#include "pack/Packer.h"
#include "runtime/Errors.h"
#include "support/ClosedPort.h"
#include "support/LoopbackServer.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace {

using Aot::AotMgrProbe;
using LauncherTesting::LauncherTest;
using testing::HasSubstr;
namespace fs = std::filesystem;


TEST(RemoteServices, AddressIsThePrefixOneSlashAndTheFileNameUntrimmed) {
    struct Row {
        std::optional<std::string> prefix;
        const char* file;
        const char* address;
    };
    const Row rows[] = {
        {"https://cdn.test/pkg", "DefaultPackage.version", "https://cdn.test/pkg/DefaultPackage.version"},
        {"https://cdn.test/pkg/", "a.zip", "https://cdn.test/pkg//a.zip"},
        {"", "a.zip", "/a.zip"},
        {std::nullopt, "a.zip", "/a.zip"},
        {" https://cdn.test ", "x y", " https://cdn.test /x y"},
        {"https://cdn.test", "", "https://cdn.test/"},
    };
    Aot::AotMgr::RemoteServices services;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.prefix.value_or("(missing)"));
        Aot::AotConfig::frontConfig = {};
        Aot::AotConfig::frontConfig.defaultHostServer = row.prefix;
        Aot::AotConfig::frontConfig.fallbackHostServer = std::string("F");
        EXPECT_EQ(services.MainAddress(row.file), row.address);
        EXPECT_EQ(services.FallbackAddress(row.file), std::string("F/") + row.file);
        Aot::AotConfig::frontConfig.fallbackHostServer = row.prefix;
        EXPECT_EQ(services.FallbackAddress(row.file), row.address);
    }
    Aot::AotConfig::frontConfig = {};
}

TEST(BuildinQueryServices, NoFileIsEverShipped) {
    Aot::AotMgr::BuildinQueryServices query;
    for (const char* text : {"", "DefaultPackage", "a.zip", "0"}) {
        EXPECT_FALSE(query.IsShipped(text, text, text)) << text;
        EXPECT_FALSE(query.IsShipped("DefaultPackage", text, ""));
    }
}

// An operation whose outcome is read through a status that raises.
struct RaisingOperation : Assets::PackageOperation {
    bool IsDone() const { return true; }
    [[noreturn]] Assets::OperationStatus Status() const { throw Runtime::IOError("lost"); }
};

class PackageStepsTest : public LauncherTest {
protected:
    ~PackageStepsTest() override { player.reset(); }

    // Packs `files` (tagged Aot2Hot) and serves them with a front document naming the server.
    void ServePackage(const std::map<std::string, std::string>& files, const std::string& version = "1.0.0") {
        if (!started_) server.Start();
        started_ = true;
        const fs::path source = dataDir.Path() / "source";
        for (const auto& [location, bytes] : files) {
            fs::create_directories((source / location).parent_path());
            std::ofstream(source / location, std::ios::binary) << bytes;
        }
        std::ofstream(dataDir.Path() / "tags") << "Assets/Res/Aot2Hot/** Aot2Hot\n";
        manifest = Pack::BuildPackage({source, dataDir.Path() / "tags", version, dataDir.Path() / "server"});
        server.ServeFolder("/main", (dataDir.Path() / "server").string());
        server.ServeFolder("/fallback", (dataDir.Path() / "server").string());
        const std::string document = nlohmann::json{{"focusVersion", "1.0.0"},
                                                    {"defaultHostServer", server.Url("/main")},
                                                    {"fallbackHostServer", server.Url("/fallback")}}
                                         .dump();
        server.Handle("/front/Android.json", Support::Route(document));
        SetBuiltInPrefix(server.Url("/front"));
    }

    std::vector<std::string> Lines(Engine::LogLevel level, std::string_view fragment) const {
        std::vector<std::string> lines;
        for (const auto& message : log->Messages(level))
            if (message.find(fragment) != std::string::npos) lines.push_back(message);
        return lines;
    }
    // The chain reached the hot module step: these packages hold no module, so the step quits.
    bool Reached() const { return player->IsQuitRequested(); }

    Support::LoopbackServer server;
    Assets::Manifest manifest;
    bool started_ = false;
};

TEST_F(PackageStepsTest, BootBringsThePackageUpToDateAndTheNextBootHasNothingToDownload) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < 3; ++i) files["Assets/Res/Aot2Hot/Part" + std::to_string(i) + "/f.bytes"] = std::string(2000 + i, 'a' + i);
    ServePackage(files);
    StartFirstScene();
    ASSERT_TRUE(RunUntil([&] { return Reached(); })) << [&] {
        std::string all;
        for (const auto& e : log->Entries()) all += e.message + "\n";
        return all;
    }();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "Updated package Version : 1.0.0"));
    auto progress = Lines(Engine::LogLevel::Warning, "正在下载(");
    ASSERT_FALSE(progress.empty());
    std::uint64_t total = 0;
    for (const auto& bundle : manifest.bundles) total += bundle.size;
    EXPECT_EQ(progress.back(), fmt::format("正在下载(3/3): {0}KB/{0}KB", total >> 10));
    auto made = Assets::PackageManager::GetPackage("DefaultPackage");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Assets::PackageManager::DefaultPackage(), made);
    for (const auto& bundle : manifest.bundles) EXPECT_TRUE(made->IsCached(bundle));
    const std::size_t requests = server.RequestCount();

    RestartPlayer();
    log->Clear();
    SetBuiltInPrefix(server.Url("/front"));
    StartFirstScene();
    ASSERT_TRUE(RunUntil([&] { return Reached(); }));
    EXPECT_TRUE(Lines(Engine::LogLevel::Warning, "正在下载(").empty());
    EXPECT_TRUE(log->Messages(Engine::LogLevel::Error).empty());
    EXPECT_EQ(server.RequestCount(), requests + 2);  // the front document and the version: the manifest is cached
}

TEST_F(PackageStepsTest, EachStepRepeatsAfterEveryFailureUntilOneSucceeds) {
    struct Row {
        const char* name;
        std::function<void(Support::LoopbackServer&, const Assets::Manifest&, const fs::path&)> inject;
        const char* line;
        std::size_t failures;
    };
    auto failBoth = [](const std::string& file, int times) {
        return [file, times](Support::LoopbackServer& s, const Assets::Manifest& m, const fs::path& out) {
            const std::string name = file.empty() ? m.bundles[0].name : file;
            std::ifstream in(out / name, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            s.Handle("/main/" + name, Support::Route(bytes).FailFirst(times));
            s.Handle("/fallback/" + name, Support::Route(bytes).FailFirst(times, Support::Failure::DropConnection));
        };
    };
    const Row rows[] = {
        {"version", failBoth("DefaultPackage.version", 4), "UpdatePackageVersionAsync failed try again", 4},
        {"manifest", failBoth("DefaultPackage_1.0.0.json", 3), "UpdatePackageManifest failed try again", 3},
        {"download", failBoth("", 6), "DownloadAot2HotRes failed try again", 2},  // 3 tries of both, twice
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestartPlayer();
        log->Clear();
        fs::remove_all(dataDir.Path() / "Packages");
        ServePackage({{"Assets/Res/Aot2Hot/Raw/a.bytes", std::string(100, 'x')}});
        row.inject(server, manifest, dataDir.Path() / "server");
        StartFirstScene();
        ASSERT_TRUE(RunUntil([&] { return Reached(); }));
        EXPECT_EQ(Lines(Engine::LogLevel::Info, row.line).size(), row.failures);
        for (const auto& line : Lines(Engine::LogLevel::Info, row.line)) EXPECT_EQ(line, row.line);
        if (std::string(row.name) == "download") {
            auto errors = Lines(Engine::LogLevel::Error, "OnDownloadError:");
            ASSERT_EQ(errors.size(), 2u);
            EXPECT_TRUE(errors[0].starts_with("OnDownloadError:" + manifest.bundles[0].name + " > ")) << errors[0];
        }
    }
}

TEST_F(PackageStepsTest, EmptyVersionTextIsLoggedAndPassedOnToTheManifestStep) {
    ServePackage({{"Assets/Res/Aot2Hot/Raw/a.bytes", "x"}});
    server.Handle("/main/DefaultPackage.version", Support::Route(""));
    StartFirstScene();
    ASSERT_TRUE(RunUntil([&] { return Lines(Engine::LogLevel::Info, "UpdatePackageManifest failed try again").size() >= 3; }));
    EXPECT_EQ(Lines(Engine::LogLevel::Info, "Updated package Version :"),
              std::vector<std::string>{"Updated package Version : "});
    EXPECT_FALSE(Reached());
}

TEST_F(PackageStepsTest, PlayModesInstallTheirServices) {
    Support::ClosedPort closed;
    struct Row {
        Assets::PlayMode mode;
        std::size_t index;  // of the parameter set
        bool services;
    };
    const Row rows[] = {{Assets::PlayMode::Offline, 1, false},
                        {Assets::PlayMode::Host, 2, true},
                        {Assets::PlayMode::Web, 3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        RestartPlayer();
        SetBuiltInPrefix(closed.Url("/front"));
        auto& launcher = StartFirstScene();
        AotMgrProbe::SetPlayMode(launcher, row.mode);
        AotMgrProbe::InitPackageStart(launcher);
        auto made = Assets::PackageManager::GetPackage("DefaultPackage");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Assets::PackageManager::DefaultPackage(), made);
        ASSERT_NE(made->Settings(), nullptr);
        EXPECT_EQ(made->Settings()->index(), row.index);
        std::visit(
            [&](const auto& set) {
                if constexpr (requires { set.addresses; }) {
                    EXPECT_NE(dynamic_cast<Aot::AotMgr::RemoteServices*>(set.addresses.get()), nullptr);
                    EXPECT_NE(dynamic_cast<Aot::AotMgr::BuildinQueryServices*>(set.shippedQuery.get()), nullptr);
                    EXPECT_EQ(set.bundleReader, nullptr);
                }
            },
            *made->Settings());
        // The web player's file cache is off before its initialisation runs: no cache folder is made.
        EXPECT_EQ(Assets::PackageManager::WebFileCache(), row.mode != Assets::PlayMode::Web);
        player->RunFrame();
        EXPECT_EQ(fs::exists(dataDir.Path() / "Packages"), row.mode == Assets::PlayMode::Host);
        fs::remove_all(dataDir.Path() / "Packages");
    }
}

TEST_F(PackageStepsTest, EditorSimulationOutsideAnEditorEndsTheStepThroughTheUnobservedHandler) {
    Support::ClosedPort closed;
    SetBuiltInPrefix(closed.Url("/front"));
    auto& launcher = StartFirstScene();
    AotMgrProbe::SetPlayMode(launcher, Assets::PlayMode::EditorSimulate);
    AotMgrProbe::InitPackageStart(launcher);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "runs only inside the editor"));
    EXPECT_EQ(Assets::PackageManager::GetPackage("DefaultPackage")->Settings(), nullptr);
    EXPECT_TRUE(player->RunFrame());
}

TEST_F(PackageStepsTest, FailedInitialisationQuitsTheApplication) {
    Support::ClosedPort closed;
    SetBuiltInPrefix(closed.Url("/front"));
    auto& launcher = StartFirstScene();
    AotMgrProbe::SetPlayMode(launcher, Assets::PlayMode::Offline);  // nothing is shipped
    AotMgrProbe::InitPackageStart(launcher);
    EXPECT_TRUE(RunUntil([&] { return player->HasQuit(); }, 10));
    EXPECT_TRUE(log->Messages(Engine::LogLevel::Exception).empty());
}

TEST_F(PackageStepsTest, FailureCountsTheSameByStatusOrByARaisedError) {
    bool outcome = true;
    auto run = [&outcome](auto operation) {
        [](Tasks::Detached, auto op, bool& result) -> Tasks::FireAndForget {
            result = co_await Aot::WaitForSuccess(op);
        }({}, operation, outcome);
    };
    run(std::make_shared<RaisingOperation>());
    EXPECT_FALSE(outcome);
    struct Failing : Assets::PackageOperation {
        Failing() { Fail("no"); }
    };
    outcome = true;
    run(std::make_shared<Failing>());
    EXPECT_FALSE(outcome);
}

TEST_F(PackageStepsTest, DownloaderCallbacksWriteTheirTextsAtTheirLevels) {
    Support::ClosedPort closed;
    SetBuiltInPrefix(closed.Url("/front"));
    auto& launcher = StartFirstScene();
    struct Row {
        std::int32_t total, current;
        std::int64_t totalBytes, currentBytes;
        const char* text;
    };
    const Row rows[] = {
        {10, 3, 10240, 1536, "正在下载(3/10): 1KB/10KB"},
        {1, 0, 1023, 1023, "正在下载(0/1): 0KB/0KB"},
        {2, 2, 5ll << 40, 1ll << 40, "正在下载(2/2): 1073741824KB/5368709120KB"},
    };
    for (const Row& row : rows) {
        log->Clear();
        AotMgrProbe::OnDownloadProgress(launcher, row.total, row.current, row.totalBytes, row.currentBytes);
        EXPECT_EQ(log->Messages(Engine::LogLevel::Warning), std::vector<std::string>{row.text});
    }
    const std::pair<const char*, const char*> errors[] = {{"F", "E"}, {"", ""}, {"a.zip", "HTTP/1.1 500"}};
    for (const auto& [file, error] : errors) {
        log->Clear();
        AotMgrProbe::OnDownloadError(launcher, file, error);
        EXPECT_EQ(log->Messages(Engine::LogLevel::Error),
                  std::vector<std::string>{std::string("OnDownloadError:") + file + " > " + error});
    }
}

}  // namespace
