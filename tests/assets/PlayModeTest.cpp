// What each play mode reads: a web player without the file cache keeps its downloads in memory, offline
// reads the shipped folder, and the editor simulation fails outside an editor.
#include "PackageFixture.h"

#include "runtime/Errors.h"

#include <gmock/gmock.h>

namespace {

using AssetsTesting::PackageTest;
using testing::HasSubstr;
namespace fs = std::filesystem;

const std::map<std::string, std::string> kFiles = {
    {"Assets/Res/Aot2Hot/Raw/a.bytes", std::string(5000, 'a')},
    {"Assets/Res/Aot2Hot/Text/b.txt", "bee"},
};

TEST_F(PackageTest, WebPlayerWithoutTheFileCacheDownloadsIntoMemoryAndLoadsFromIt) {
    Pack(kFiles, "** Aot2Hot");
    Serve();
    Assets::PackageManager::SetWebFileCache(false);
    auto package = Assets::PackageManager::CreatePackage("DefaultPackage");
    Assets::PackageManager::SetDefaultPackage(package);
    auto init = package->InitialiseAsync(Assets::WebSettings{ServerAddresses(), nullptr, nullptr});
    ASSERT_TRUE(RunUntil([&] { return init->IsDone(); }));
    auto update = package->UpdateManifestAsync("1.0.0", true, 60);
    ASSERT_TRUE(RunUntil([&] { return update->IsDone(); }));
    ASSERT_EQ(update->Status(), Assets::OperationStatus::Succeeded) << update->Error();
    auto downloader = package->CreateTagDownloader("Aot2Hot", 10, 3, 60);
    EXPECT_EQ(downloader->TotalDownloadCount(), 2);
    downloader->Begin();
    ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
    EXPECT_EQ(downloader->Status(), Assets::DownloadStatus::Succeeded) << downloader->Error();
    EXPECT_EQ(package->CreateTagDownloader("Aot2Hot", 10, 3, 60)->TotalDownloadCount(), 0);
    for (const auto& [location, bytes] : kFiles) {
        auto handle = package->LoadAssetAsync(location, Assets::AssetType::Text, 0);
        ASSERT_TRUE(RunUntil([&] { return handle->IsDone(); }));
        ASSERT_EQ(handle->Status(), Assets::LoadStatus::Succeeded) << handle->Error();
        EXPECT_EQ(handle->GetAsset()->Text(), bytes);
    }
    EXPECT_FALSE(fs::exists(root / "data" / "Packages"));
}

TEST_F(PackageTest, OfflineReadsTheShippedFolderAndHasNoServers) {
    Pack(kFiles, "** Aot2Hot", "3.0");
    auto package = Assets::PackageManager::CreatePackage("DefaultPackage");
    auto init = package->InitialiseAsync(Assets::OfflineSettings{root / "out"});
    ASSERT_TRUE(RunUntil([&] { return init->IsDone(); }));
    ASSERT_EQ(init->Status(), Assets::OperationStatus::Succeeded) << init->Error();
    ASSERT_NE(package->CurrentManifest(), nullptr);
    EXPECT_EQ(package->CurrentManifest()->version, "3.0");
    EXPECT_EQ(package->CreateTagDownloader("Aot2Hot", 10, 3, 60)->TotalDownloadCount(), 0);
    auto handle = package->LoadAsset("Assets/Res/Aot2Hot/Text/b.txt", Assets::AssetType::Text);
    ASSERT_EQ(handle->Status(), Assets::LoadStatus::Succeeded) << handle->Error();
    EXPECT_EQ(handle->GetAsset()->Text(), "bee");
    EXPECT_THROW(package->RequestVersionAsync(true, 60), Runtime::InvalidOperationError);
    EXPECT_THROW(package->InitialiseAsync(Assets::OfflineSettings{}), Runtime::InvalidOperationError);
}

TEST_F(PackageTest, InitialisationsThatCannotSucceedFailWithTheReason) {
    struct Row {
        const char* name;
        Assets::PlaySettings settings;
        const char* says;
    };
    const Row rows[] = {
        {"editor", Assets::EditorSimulationSettings{"x"}, "only inside the editor"},
        {"offline, nothing shipped", Assets::OfflineSettings{}, "no shipped version file"},
        {"host without addresses", Assets::HostSettings{}, "needs an address source"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakePlayer();
        auto package = Assets::PackageManager::CreatePackage("DefaultPackage");
        auto init = package->InitialiseAsync(row.settings);
        EXPECT_FALSE(init->IsDone());  // it ends in a frame, like every operation
        ASSERT_TRUE(RunUntil([&] { return init->IsDone(); }));
        EXPECT_EQ(init->Status(), Assets::OperationStatus::Failed);
        EXPECT_THAT(init->Error(), HasSubstr(row.says));
    }
    EXPECT_THROW(Assets::PackageManager::SimulateBuild("Pipeline", "DefaultPackage"), Runtime::InvalidOperationError);
    EXPECT_THROW(Assets::PackageManager::CreatePackage("DefaultPackage"), Runtime::InvalidOperationError);
    EXPECT_THROW(Assets::PackageManager::CreatePackage("../up"), Runtime::FormatError);
}

}  // namespace
