#include "aot/AotMgr.h"
#include "aot/AotMgrServices.h"
#include "aot/NaltDecryptionServices.h"
#include "assets/Bundle.h"
#include "engine/Workers.h"
#include "pack/Packer.h"
#include "runtime/Assembly.h"
#include "runtime/Errors.h"
#include "signature/Signature.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << "cannot read " << path;
    return Bytes(text.begin(), text.end());
}

std::string KeyText(const char* path) {
    Bytes bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

Bytes Of(std::initializer_list<int> values) {
    Bytes bytes;
    for (int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

TEST(NaltDecryptionServices, MaskIsTheLowByteOfIndexOrLength) {
    Bytes zeros256(256);
    Bytes expected256(256);
    for (std::size_t i = 0; i < 256; ++i) expected256[i] = static_cast<std::uint8_t>(i);
    struct Row {
        const char* label;
        Bytes input;
        Bytes expected;
    };
    const std::vector<Row> rows = {
        {"empty", {}, {}},
        {"one byte", Of({0x00}), Of({0x01})},
        {"two bytes", Of({0x00, 0x00}), Of({0x02, 0x03})},
        {"two bytes, set", Of({0xff, 0x0f}), Of({0xfd, 0x0c})},
        {"256 bytes: the length adds nothing to the low byte", zeros256, expected256},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const Bytes before = row.input;
        EXPECT_EQ(Aot::NaltDecryptionServices::Decrypt(row.input), row.expected);
        EXPECT_EQ(row.input, before) << "the input is left as it was";
    }
}

TEST(NaltDecryptionServices, ScramblingTwiceGivesBackTheInput) {
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> length(0, 4096);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 200; ++round) {
        Bytes input(static_cast<std::size_t>(length(random)));
        for (auto& byte : input) byte = static_cast<std::uint8_t>(value(random));
        SCOPED_TRACE(testing::Message() << input.size() << " bytes");
        auto once = Aot::NaltDecryptionServices::Decrypt(input);
        ASSERT_EQ(once.size(), input.size());
        EXPECT_EQ(Aot::NaltDecryptionServices::Decrypt(once), input);
    }
}

// The mark module as the package carries it: scrambled, and signed as stored.
struct Shipped {
    Bytes stored;
    Bytes signature;
};

Shipped Ship(const Bytes& image, const char* signKey = DEMO_SIGN_KEY) {
    Shipped shipped;
    shipped.stored = Aot::NaltDecryptionServices::Decrypt(image);
    auto signature = Signature::Sign(std::as_bytes(std::span<const std::uint8_t>(shipped.stored)), KeyText(signKey));
    for (std::byte byte : signature) shipped.signature.push_back(static_cast<std::uint8_t>(byte));
    return shipped;
}

bool MarkedModuleRan() {
    return std::getenv("TESSEL_MARKED_MODULE_MAPPED") != nullptr || Runtime::FindAssembly("Tests.Marked") != nullptr;
}

TEST(HotModule, ImageThatFailsAnyCheckIsRefusedBeforeAnythingOfItRuns) {
    const Bytes image = ReadFile(MARKED_MODULE);
    const Shipped good = Ship(image);
    ASSERT_FALSE(MarkedModuleRan());

    Shipped tamperedImage = good;
    tamperedImage.stored[tamperedImage.stored.size() / 2] ^= 0x01;
    Shipped tamperedSignature = good;
    tamperedSignature.signature[0] ^= 0x01;
    Shipped missingSignature = good;
    missingSignature.signature.clear();
    const Shipped foreign = Ship(image, FOREIGN_SIGN_KEY);
    const Shipped notAModule = Ship(Bytes(512, 'x'));
    // The headers stay, the segments they describe are cut off.
    const Shipped truncated = Ship(Bytes(image.begin(), image.begin() + 600));

    struct Row {
        const char* label;
        const Shipped& shipped;
        bool signatureFails;
        const char* because;
    };
    const std::vector<Row> rows = {
        {"tampered image", tamperedImage, true, "does not match"},
        {"tampered signature", tamperedSignature, true, "does not match"},
        {"missing signature", missingSignature, true, "0 bytes long"},
        {"signature by another key", foreign, true, "does not match"},
        {"signed, but no module", notAModule, false, "not an ELF file"},
        {"signed, but truncated", truncated, false, "outside it"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        try {
            (void)Aot::AotMgr::LoadHotModule(row.shipped.stored, row.shipped.signature);
            ADD_FAILURE() << "loaded";
        } catch (const Signature::SignatureError& error) {
            EXPECT_TRUE(row.signatureFails) << error.what();
            EXPECT_NE(std::string(error.what()).find("hot module Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes refused: "),
                      std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find(row.because), std::string::npos) << error.what();
        } catch (const Runtime::BadImageFormatError& error) {
            EXPECT_FALSE(row.signatureFails) << error.what();
            EXPECT_NE(std::string(error.what()).find(row.because), std::string::npos) << error.what();
        }
        EXPECT_FALSE(MarkedModuleRan());
    }

    // The same image, shipped as it should be, loads and runs.
    const Runtime::Assembly& loaded = Aot::AotMgr::LoadHotModule(good.stored, good.signature);
    EXPECT_EQ(loaded.FullName(), "Tests.Marked, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_TRUE(MarkedModuleRan());
}

// A bundle file as tessel-pack writes it, scrambled the way DecryptionServices expects it.
class DecryptionServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::remove_all(root);
        fs::create_directories(root / "assets/Assets/Res");
        std::ofstream(root / "assets/Assets/Res/a.txt", std::ios::binary) << "bundled bytes";
        std::ofstream(root / "tags") << "Assets/** Aot2Hot\n";
        const auto manifest = Pack::BuildPackage({root / "assets", root / "tags", "1.0.0", root / "server"});
        const Bytes plain = ReadFile((root / "server" / manifest.bundles.at(0).name).c_str());
        scrambled = Aot::NaltDecryptionServices::Decrypt(plain);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(scrambled.data()), static_cast<std::streamsize>(scrambled.size()));
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) / ("tessel-decryption-" + std::to_string(::getpid()));
    const std::filesystem::path file = root / "bundle.scrambled";
    Bytes scrambled;
    Aot::AotMgr::DecryptionServices services;
};

TEST_F(DecryptionServicesTest, BundleIsReadFromAStreamOverAnUnscrambledCopyAndTheFileStaysAsItWas) {
    const Assets::BundleFileInfo info{"assets_res.zip", file.string(), 0xdeadbeef};  // the CRC is not looked at
    std::shared_ptr<Runtime::Stream> stream;
    auto bundle = services.Open(info, stream);
    ASSERT_NE(stream, nullptr) << "the package keeps the stream";
    const auto text = bundle->Read("Assets/Res/a.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()), "bundled bytes");

    std::shared_ptr<Runtime::Stream> laterStream;
    auto request = services.OpenAsync(info, laterStream);
    ASSERT_NE(laterStream, nullptr);
    Engine::Workers::WaitAll();  // a worker thread reads it
    ASSERT_TRUE(request->IsDone());
    const auto later = request->Result()->Read("Assets/Res/a.txt");
    EXPECT_EQ(std::string(later.begin(), later.end()), "bundled bytes");

    EXPECT_EQ(ReadFile(file.c_str()), scrambled);
}

TEST_F(DecryptionServicesTest, FileThatCannotBeReadIsAnError) {
    std::shared_ptr<Runtime::Stream> stream;
    const Assets::BundleFileInfo missing{"gone.zip", (root / "gone.zip").string(), 0};
    EXPECT_THROW(services.Open(missing, stream), Runtime::IOError);
    EXPECT_THROW(services.OpenAsync(missing, stream), Runtime::IOError);
}

}  // namespace
