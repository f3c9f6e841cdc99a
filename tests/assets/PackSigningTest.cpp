// tessel-pack's signing: the signature assets it writes beside the assets a glob selects, as a client
// downloads and loads them, and the options it refuses.
#include "PackageFixture.h"

#include "runtime/Errors.h"
#include "signature/Signature.h"

#include <gmock/gmock.h>

namespace {

using AssetsTesting::PackageTest;
using AssetsTesting::ReadAll;
using AssetsTesting::WriteAll;
using testing::HasSubstr;
namespace fs = std::filesystem;

// Writes a small source tree and its tag rules but packs nothing, so that each test can pack with
// its own signing options.
class PackSigningTest : public PackageTest {
protected:
    void SetUp() override {
        for (const auto& [location, bytes] : files) WriteAll(root / "src" / location, bytes);
        WriteAll(root / "tags", "Assets/Res/Aot2Hot/** Aot2Hot\nAssets/Res/Other/* Later\n");
    }
    Pack::PackOptions Options() const { return {root / "src", root / "tags", "1.0.0", root / "out"}; }
    // The key defaults to the demo key, so a row that passes {} means an empty path, which stands
    // for no key given.
    static Pack::SignOptions Sign(std::vector<std::string> globs, fs::path key = DEMO_SIGN_KEY) {
        return {std::move(key), std::move(globs)};
    }

    // The literal is split after \x7f because the E that follows would be read as another hex
    // digit. The explicit length keeps the zero byte inside; without it the string would end
    // there.
    const std::map<std::string, std::string> files = {
        {"Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes", std::string("\x7f" "ELF scrambled module\0bytes", 26)},
        {"Assets/Res/Aot2Hot/Raw/empty.bytes", ""},
        {"Assets/Res/Aot2Hot/Raw/notes.txt", "not signed"},
        {"Assets/Res/Other/extra.bytes", "signed by the second glob"},
    };
};

TEST_F(PackSigningTest, SignaturesTravelBesideTheSignedAssetsAndHoldForTheirKey) {
    // The first glob picks two files of the Raw folder and the second takes the whole Other
    // folder, so notes.txt is the one file left without a signature.
    const auto manifest = Pack::BuildPackage(Options(), Sign({"Assets/Res/Aot2Hot/Raw/*.bytes", "Assets/Res/Other/**"}));
    const std::string publicKey = ReadAll(DEMO_PUBLIC_KEY);
    const std::vector<std::string> signedLocations = {"Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes",
                                                      "Assets/Res/Aot2Hot/Raw/empty.bytes",
                                                      "Assets/Res/Other/extra.bytes"};
    EXPECT_EQ(manifest.FindAsset("Assets/Res/Aot2Hot/Raw/notes.txt.sig"), nullptr);
    for (const auto& location : signedLocations) {
        SCOPED_TRACE(location);
        const auto* asset = manifest.FindAsset(location);
        const auto* signature = manifest.FindAsset(location + ".sig");
        ASSERT_NE(asset, nullptr);
        ASSERT_NE(signature, nullptr);
        // Sharing a bundle means that an asset and its signature arrive and are replaced together,
        // and a client never holds one without the other.
        EXPECT_EQ(signature->bundle, asset->bundle) << "downloaded with the asset it signs";
        EXPECT_EQ(signature->type, Assets::AssetType::Text);
    }

    Serve();
    auto package = UpdatedPackage();
    // The signed files are spread over both tags, so both have to be downloaded before the loads
    // below.
    for (const char* tag : {"Aot2Hot", "Later"}) {
        auto downloader = package->CreateTagDownloader(tag, 10, 3, 60);
        downloader->Begin();
        ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
        ASSERT_EQ(downloader->Status(), Assets::DownloadStatus::Succeeded) << downloader->Error();
    }
    for (const auto& location : signedLocations) {
        SCOPED_TRACE(location);
        auto asset = Assets::PackageManager::LoadAsset(location, Assets::AssetType::Text);
        auto signature = Assets::PackageManager::LoadAsset(location + ".sig", Assets::AssetType::Text);
        ASSERT_EQ(signature->Status(), Assets::LoadStatus::Succeeded) << signature->Error();
        // A reference into the loaded asset, so its handle has to stay alive through both
        // verifications. The empty file goes through here too: a signature over no bytes must also
        // hold.
        const auto& bytes = asset->GetAsset()->bytes;
        EXPECT_NO_THROW(Signature::Verify(std::as_bytes(std::span(bytes)),
                                          std::as_bytes(std::span(signature->GetAsset()->bytes)), publicKey));
        // The same bytes and signature under another key must fail, which shows that the success
        // above depends on the key.
        EXPECT_THROW(Signature::Verify(std::as_bytes(std::span(bytes)),
                                       std::as_bytes(std::span(signature->GetAsset()->bytes)),
                                       ReadAll(FOREIGN_PUBLIC_KEY)),
                     Signature::SignatureError);
    }
}

TEST_F(PackSigningTest, SigningMistakesAreRefusedAndLeaveNoPackage) {
    struct Row {
        const char* label;
        Pack::SignOptions sign;
        const char* because;
    };
    // Each row has one mistake and is otherwise usable. The last gives a readable file with the
    // wrong half of the key pair, so the refusal comes from its content and not from a missing
    // file.
    const std::vector<Row> rows = {
        {"a glob without a key", Sign({"Assets/**"}, {}), "--sign needs --sign-key"},
        {"a key without a glob", Sign({}), "--sign-key needs at least one --sign GLOB"},
        {"a glob that matches nothing", Sign({"Assets/Res/Aot2Hot/Raw/*.dll"}), "matches no asset"},
        {"a key file that is not there", Sign({"Assets/**"}, root / "missing.pem"), "cannot read the signing key"},
        {"a public key", Sign({"Assets/**"}, DEMO_PUBLIC_KEY), "not a PEM key"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        try {
            (void)Pack::BuildPackage(Options(), row.sign);
            ADD_FAILURE() << "packed";
        } catch (const Runtime::Error& error) {
            EXPECT_THAT(error.what(), HasSubstr(row.because));
        }
        // Checked after every row because the rows share one output folder; a leftover from one
        // would hide what the next one did.
        EXPECT_FALSE(fs::exists(root / "out"));
    }

    // An asset already at a signature's place would be shadowed or would shadow it.
    WriteAll(root / "src/Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes.sig", "an older signature");
    // This case comes after the rows because its extra file stays in the source tree and would
    // collide with their broad globs as well.
    try {
        (void)Pack::BuildPackage(Options(), Sign({"Assets/Res/Aot2Hot/Raw/*.bytes"}));
        ADD_FAILURE() << "packed";
    } catch (const Runtime::ArgumentError& error) {
        // Packing stops instead of overwriting the existing file, although its name is exactly the
        // one the signature needs.
        EXPECT_THAT(error.what(), HasSubstr("takes the place of the signature"));
    }
    EXPECT_FALSE(fs::exists(root / "out"));
}

}  // namespace
