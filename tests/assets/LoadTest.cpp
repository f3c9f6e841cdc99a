// Loads from a package built by tessel-pack, served and downloaded: raw bytes, one or all assets, sync
// and async, by priority, handles that are released, and scenes in single mode.
#include "PackageFixture.h"

#include "engine/Scene.h"
#include "runtime/Errors.h"
#include "tasks/Awaiters.h"

#include <gmock/gmock.h>

namespace {

using AssetsTesting::PackageTest;
using testing::HasSubstr;
namespace fs = std::filesystem;

// Starts every test with both tags downloaded, so the loads read from the cache. A fatal failure
// in SetUp keeps the test body from running on half a package.
class LoadTest : public PackageTest {
protected:
    void SetUp() override {
        std::string binary(70000, '\0');
        // The product is taken before the shift, and the cast keeps the low eight bits: i = 1
        // gives 324027, whose low byte is 187. The bytes look irregular, and 70000 of them exceed
        // 64 KiB, so short buffers or text handling would show.
        for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 2654435761u >> 13);
        // The odd cases are deliberate: a file whose name extends another's, an empty file, a name
        // with a space and non-ASCII letters, and a scene. They lie in four folders, which is
        // where the four bundles come from.
        files = {
            {"Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes", binary},
            {"Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes.sig", "signature"},
            {"Assets/Res/Aot2Hot/Raw/empty.txt", ""},
            {"Assets/Res/Aot2Hot/Text/中文 name.txt", "文字"},
            {"Assets/Res/Aot2Hot/Scene/Aot2Hot.scene",
             R"({"format":"tessel-scene","version":1,"objects":[{"name":"BridgeRoot"}]})"},
            {"Assets/Res/Other/later.txt", "not for the boot"},
        };
        // The second rule ends in a comment, so the packing also shows that text after # is not
        // read as a tag.
        manifest = Pack(files, "Assets/Res/Aot2Hot/** Aot2Hot\nAssets/Res/Other/* Later # a comment\n");
        Serve();
        package = UpdatedPackage();
        // The two tags select different bundles, so one downloader would leave the other folder's
        // file missing and its load would fail.
        for (const char* tag : {"Aot2Hot", "Later"}) {
            auto downloader = package->CreateTagDownloader(tag, 10, 3, 60);
            downloader->Begin();
            ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
            ASSERT_EQ(downloader->Status(), Assets::DownloadStatus::Succeeded) << downloader->Error();
        }
    }

    // The source contents by location, kept as the expected result of the loads.
    std::map<std::string, std::string> files;
    // Used to turn an asset's location into its bundle, through the bundle index the asset
    // carries.
    Assets::Manifest manifest;
    std::shared_ptr<Assets::Package> package;
};

TEST_F(LoadTest, EveryPackedFileLoadsBackByteForByteSyncAndAsync) {
    for (const auto& [location, bytes] : files) {
        SCOPED_TRACE(location);
        // The type must match the manifest's, since a scene asked for as text is refused.
        const auto type = location.ends_with(".scene") ? Assets::AssetType::Scene : Assets::AssetType::Text;
        auto now = Assets::PackageManager::LoadAsset(location, type);
        ASSERT_EQ(now->Status(), Assets::LoadStatus::Succeeded) << now->Error();
        EXPECT_EQ(now->GetAsset()->Text(), bytes);
        auto later = Assets::PackageManager::LoadAssetAsync(location, type, 0);
        // An asynchronous load is never finished on return, even though the synchronous handle
        // above has just loaded the same asset and is still held.
        EXPECT_FALSE(later->IsDone());
        ASSERT_TRUE(RunUntil([&] { return later->IsDone(); }));
        ASSERT_EQ(later->Status(), Assets::LoadStatus::Succeeded) << later->Error();
        EXPECT_EQ(later->GetAsset()->Text(), bytes);
        EXPECT_EQ(later->GetAsset()->location, location);
        // Releasing takes the asset away from this handle, so text or bytes from it must be used
        // or copied before this call.
        later->Release();
        EXPECT_EQ(later->Status(), Assets::LoadStatus::Released);
        EXPECT_EQ(later->GetAsset(), nullptr);
    }
    // Each folder became one bundle that a person can open as a zip archive.
    EXPECT_EQ(manifest.bundles.size(), 4u);
    for (const auto& bundle : manifest.bundles) EXPECT_TRUE(bundle.name.ends_with(".zip"));
}

TEST_F(LoadTest, AllAssetsOfALocationsBundleComeTogetherTheAskedOneFirst) {
    // empty.txt sorts after the other two files of its folder, so finding it first shows that the
    // asked asset is moved to the front and the rest keep their order.
    auto all = package->LoadAllAssets("Assets/Res/Aot2Hot/Raw/empty.txt", Assets::AssetType::Text);
    ASSERT_EQ(all->Status(), Assets::LoadStatus::Succeeded);
    std::vector<std::string> locations;
    for (const auto& asset : all->AllAssets()) locations.push_back(asset->location);
    EXPECT_THAT(locations, testing::ElementsAre("Assets/Res/Aot2Hot/Raw/empty.txt", "Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes",
                                               "Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes.sig"));
    auto async = package->LoadAllAssetsAsync("Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes", Assets::AssetType::Text, 5);
    ASSERT_TRUE(RunUntil([&] { return async->IsDone(); }));
    EXPECT_EQ(async->AllAssets().size(), 3u);
}

TEST_F(LoadTest, LoadsThatCannotSucceedFailWithTheReason) {
    struct Row {
        const char* location;
        Assets::AssetType type;
        const char* says;
    };
    const Row rows[] = {
        {"Assets/Res/Aot2Hot/Raw/missing.txt", Assets::AssetType::Text, "no asset at"},
        {"Assets/Res/Aot2Hot/Scene/Aot2Hot.scene", Assets::AssetType::Text, "is a scene asset, not a text asset"},
        {"Assets/Res/Aot2Hot/Raw/empty.txt", Assets::AssetType::Scene, "not a scene asset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.location);
        auto handle = package->LoadAssetAsync(row.location, row.type, 0);
        // A wrong location or type is found from the manifest alone, so the handle has failed on
        // return and no frame needs to run.
        EXPECT_EQ(handle->Status(), Assets::LoadStatus::Failed);
        EXPECT_THAT(handle->Error(), HasSubstr(row.says));
    }
    // A bundle damaged on disk after it was cached (same size, so its record still vouches for it)
    // fails its load; it does not crash.
    const auto& raw = manifest.bundles[manifest.FindAsset("Assets/Res/Aot2Hot/Raw/empty.txt")->bundle];
    std::ofstream(package->CacheFolder() / "bundles" / raw.name, std::ios::trunc) << std::string(raw.size, 'z');
    auto damaged = package->LoadAssetAsync("Assets/Res/Aot2Hot/Raw/empty.txt", Assets::AssetType::Text, 0);
    // Unlike the rows above, this failure shows only when the bundle is read, so frames have to
    // pass first.
    ASSERT_TRUE(RunUntil([&] { return damaged->IsDone(); }));
    EXPECT_EQ(damaged->Status(), Assets::LoadStatus::Failed);
    EXPECT_THAT(damaged->Error(), HasSubstr("not a zip archive"));
}

TEST_F(LoadTest, SceneLoadInSingleModeReplacesTheLoadedScenes) {
    auto first = std::make_unique<Engine::Scene>("Boot");
    first->CreateObject("AotMgr");
    // The boot scene has to be running before the load, or there would be nothing for single mode
    // to replace.
    player->Start(std::move(first));
    auto load = Assets::PackageManager::LoadSceneAsync("Assets/Res/Aot2Hot/Scene/Aot2Hot.scene",
                                                       Engine::LoadSceneMode::Single, false, 100);
    ASSERT_TRUE(RunUntil([&] { return load->IsDone(); }));
    EXPECT_EQ(load->Error(), "");
    ASSERT_EQ(player->Scenes().LoadedScenes().size(), 1u);
    // The scene's JSON contains no scene name, so the expected name is that of its file without
    // the extension. BridgeRoot is the object the JSON lists.
    EXPECT_EQ(player->Scenes().LoadedScenes()[0]->Name(), "Aot2Hot");
    EXPECT_NE(player->Scenes().FindObject("BridgeRoot"), nullptr);
    EXPECT_EQ(player->Scenes().FindObject("AotMgr"), nullptr);

    // A scene load from a text asset still returns an operation that finishes, with the reason in
    // its error.
    auto bad = Assets::PackageManager::LoadSceneAsync("Assets/Res/Aot2Hot/Raw/empty.txt", Engine::LoadSceneMode::Single,
                                                      false, 100);
    ASSERT_TRUE(RunUntil([&] { return bad->IsDone(); }));
    EXPECT_THAT(bad->Error(), HasSubstr("not a scene asset"));
}

TEST_F(LoadTest, ANewPlayerStartsWithoutTheDefaultPackage) {
    EXPECT_NE(Assets::PackageManager::DefaultPackage(), nullptr);
    MakePlayer();
    // The fixture still holds its package here, so the lookup is emptied by the new player and not
    // by the package's destruction.
    EXPECT_EQ(Assets::PackageManager::DefaultPackage(), nullptr);
    EXPECT_EQ(Assets::PackageManager::GetPackage("DefaultPackage"), nullptr);
    EXPECT_THROW(Assets::PackageManager::LoadAsset("x", Assets::AssetType::Text), Runtime::InvalidOperationError);
}

}  // namespace
