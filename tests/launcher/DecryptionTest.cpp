// The byte unscrambler and the bundle reader built on it.
#include "aot/AotMgrServices.h"
#include "aot/NaltDecryptionServices.h"
#include "engine/Workers.h"
#include "runtime/Errors.h"
#include "runtime/MemoryStream.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using Aot::NaltDecryptionServices;
using Bytes = std::vector<std::uint8_t>;

TEST(NaltDecryptionServices, MaskIsTheLowByteOfIndexOrLength) {
    struct Row {
        Bytes in, out;
    };
    const Row rows[] = {{{}, {}}, {{0x00}, {0x01}}, {{0x00, 0x00}, {0x02, 0x03}}, {{0xFF, 0x0F, 0xF0}, {0xFC, 0x0C, 0xF3}}};
    for (const Row& row : rows) EXPECT_EQ(NaltDecryptionServices::Decrypt(row.in), row.out);
    const Bytes zeros(256, 0);
    const Bytes masks = NaltDecryptionServices::Decrypt(zeros);
    for (std::size_t i = 0; i < masks.size(); ++i) ASSERT_EQ(masks[i], i) << i;  // (i | 256) & 0xFF == i
    EXPECT_EQ(zeros, Bytes(256, 0));  // the input is left as it was
}

TEST(NaltDecryptionServices, AppliedTwiceGivesTheInputBack) {
    for (std::size_t length : {1u, 7u, 255u, 256u, 257u, 4096u, 70001u}) {
        Bytes bytes(length);
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + length);
        EXPECT_EQ(NaltDecryptionServices::Decrypt(NaltDecryptionServices::Decrypt(bytes)), bytes) << length;
    }
}

// A zip archive with one entry, scrambled, in a file.
class DecryptionServicesTest : public testing::Test {
protected:
    DecryptionServicesTest() {
        file = std::filesystem::path(testing::TempDir()) / ("scrambled-" + std::to_string(::getpid()) + ".zip");
        const auto plain = file.string() + ".plain";
        std::filesystem::remove(plain);
        int error = 0;
        zip_t* zip = zip_open(plain.c_str(), ZIP_CREATE, &error);
        static const char content[] = "hot module bytes";
        zip_file_add(zip, "Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes",
                     zip_source_buffer(zip, content, sizeof content - 1, 0), ZIP_FL_ENC_UTF_8);
        zip_close(zip);
        std::ifstream in(plain, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        scrambled = NaltDecryptionServices::Decrypt(bytes);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(scrambled.data()),
                                                    static_cast<std::streamsize>(scrambled.size()));
        std::filesystem::remove(plain);
    }
    ~DecryptionServicesTest() override { std::filesystem::remove(file); }

    Bytes OnDisk() const {
        std::ifstream in(file, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path file;
    Bytes scrambled;
    Aot::AotMgr::DecryptionServices services;
};

TEST_F(DecryptionServicesTest, ReadsTheBundleThroughAStreamOverTheUnscrambledCopyAndLeavesTheFile) {
    std::shared_ptr<Runtime::Stream> stream;
    auto bundle = services.Open({"aot2hot.zip", file.string(), 1234}, stream);
    ASSERT_NE(stream, nullptr);
    auto* memory = dynamic_cast<Runtime::MemoryStream*>(stream.get());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->Bytes(), NaltDecryptionServices::Decrypt(scrambled));
    const Bytes asset = bundle->Read("Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes");
    EXPECT_EQ(std::string(asset.begin(), asset.end()), "hot module bytes");
    EXPECT_EQ(OnDisk(), scrambled);

    std::shared_ptr<Runtime::Stream> asyncStream;
    auto request = services.OpenAsync({"aot2hot.zip", file.string(), 0}, asyncStream);
    ASSERT_NE(asyncStream, nullptr);
    while (!request->IsDone()) std::this_thread::yield();
    EXPECT_TRUE(request->Result()->Contains("Assets/Res/Aot2Hot/Raw/Aot2Hot.bytes"));
    EXPECT_EQ(OnDisk(), scrambled);
    Engine::Workers::WaitAll();  // the reading worker, with no player here to join it
}

TEST_F(DecryptionServicesTest, AFileThatCannotBeReadRaises) {
    std::shared_ptr<Runtime::Stream> stream;
    EXPECT_THROW(services.Open({"x", (file.string() + ".missing"), 0}, stream), Runtime::IOError);
    EXPECT_THROW(services.OpenAsync({"x", (file.string() + ".missing"), 0}, stream), Runtime::IOError);
}

}  // namespace
