#include "LauncherFixture.h"

#include "aot/AotFileUtil.h"
#include "runtime/Errors.h"

#include <chrono>

namespace {

using LauncherTesting::LauncherTest;

std::string Prefix(const std::string& url) { return url.substr(0, url.find("?ts=")); }

long long Seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST_F(LauncherTest, WithoutAnOverrideFileTheBuiltInPrefixIsUsedQuietly) {
    std::string url = Aot::AotConfig::GetFrontUrl();
    EXPECT_EQ(Prefix(url), std::string(TESSEL_TEST_FRONT_PREFIX) + "/Android.json");
    EXPECT_FALSE(log->Contains(Engine::LogLevel::Info, "使用外置的Front地址："));
}

TEST_F(LauncherTest, OverrideFileIsUsedOnlyWhenItBeginsWithLowerCaseHttp) {
    struct Row {
        std::string file;
        std::string expectPrefix;  // empty: the built-in one
    };
    const Row rows[] = {
        {"http://override.test/front\n", "http://override.test/front/Android.json"},
        {"https://override.test/front/\r\n", "https://override.test/front/Android.json"},
        {"\xEF\xBB\xBFhttp://bom.test", "http://bom.test/Android.json"},
        {"http://wide.test/front\xE3\x80\x80\xC2\xA0\xE2\x80\xA8", "http://wide.test/front/Android.json"},
        {"\xE3\x80\x80http://wide.test/front", ""},
        {" http://override.test/front", ""},
        {"HTTP://override.test/front", ""},
        {"ftp://override.test", ""},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.file));
        log->Clear();
        dataDir.Write(Aot::AotFileUtil::SAVE_FRONT, row.file);
        std::string url = Aot::AotConfig::GetFrontUrl();
        bool overridden = !row.expectPrefix.empty();
        EXPECT_EQ(Prefix(url),
                  overridden ? row.expectPrefix : std::string(TESSEL_TEST_FRONT_PREFIX) + "/Android.json");
        std::string asRead = row.file.starts_with("\xEF\xBB\xBF") ? row.file.substr(3) : row.file;
        EXPECT_EQ(log->Contains(Engine::LogLevel::Info, "使用外置的Front地址：" + asRead), overridden);
    }
}

// A file that opens but cannot be read (here one whose every read fails with an I/O error) is reported,
// and nothing of it is used.
TEST_F(LauncherTest, OverrideFileThatCannotBeReadIsLoggedAndTheBuiltInPrefixIsUsed) {
    std::filesystem::create_symlink("/proc/self/mem", dataDir.Path() / Aot::AotFileUtil::SAVE_FRONT);
    EXPECT_THROW(Aot::AotFileUtil::ReadFile(Aot::AotFileUtil::SAVE_FRONT), Runtime::IOError);
    EXPECT_EQ(Prefix(Aot::AotConfig::GetFrontUrl()), std::string(TESSEL_TEST_FRONT_PREFIX) + "/Android.json");
    const auto reported = log->Messages(Engine::LogLevel::Exception);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("front.cfg"), std::string::npos) << reported[0];
    EXPECT_FALSE(log->Contains(Engine::LogLevel::Info, "使用外置的Front地址："));
}

TEST_F(LauncherTest, PrefixAndDocumentNameAreJoinedByExactlyOneSlash) {
    for (const std::string prefix :
         {"http://a.test/f", "http://a.test/f/", "  http://a.test/f/  ", "\xE2\x80\x83http://a.test/f/\xE3\x80\x80"}) {
        SCOPED_TRACE(prefix);
        Engine::Resources::BuiltIn().Load<Aot::NaltFrontSetting>("NaltFrontSetting")->front = prefix;
        EXPECT_EQ(Prefix(Aot::AotConfig::GetFrontUrl()), "http://a.test/f/Android.json");
    }
}

TEST_F(LauncherTest, EachPlatformHasItsDocument) {
    const std::pair<Engine::RuntimePlatform, std::string> rows[] = {
        {Engine::RuntimePlatform::Android, "Android.json"},
        {Engine::RuntimePlatform::IPhonePlayer, "iOS.json"},
        {Engine::RuntimePlatform::WebGLPlayer, "WebGL.json"},
        {Engine::RuntimePlatform::WindowsPlayer, "StandaloneWindows64.json"},
    };
    for (const auto& [platform, document] : rows) {
        SCOPED_TRACE(document);
        RestartPlayer(platform);
        EXPECT_EQ(Prefix(Aot::AotConfig::GetFrontUrl()), std::string(TESSEL_TEST_FRONT_PREFIX) + "/" + document);
    }
}

TEST_F(LauncherTest, TimeStampIsTheCurrentTimeInWholeSeconds) {
    long long before = Seconds();
    std::string url = Aot::AotConfig::GetFrontUrl();
    long long after = Seconds();
    std::string stamp = url.substr(url.find("?ts=") + 4);
    ASSERT_FALSE(stamp.empty());
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
    long long value = std::stoll(stamp);
    EXPECT_GE(value, before);
    EXPECT_LE(value, after);
}

TEST_F(LauncherTest, MissingSettingsResourceOrPrefixIsAnError) {
    RestartPlayer(Engine::RuntimePlatform::Android, false);
    EXPECT_THROW(Aot::AotConfig::GetFrontUrl(), Runtime::InvalidOperationError);
    auto empty = std::make_shared<Aot::NaltFrontSetting>();
    player->BuiltInResources().Add("NaltFrontSetting", empty);
    EXPECT_THROW(Aot::AotConfig::GetFrontUrl(), Runtime::InvalidOperationError);
}

TEST(FrontConfig, DocumentFillsTheRecordByFieldName) {
    Aot::FrontConfig full{"1.2.3", "https://cdn.test", "https://main.test", "https://fallback.test"};
    EXPECT_EQ(Aot::ParseFrontConfig(R"({"focusVersion":"1.2.3","cdn":"https://cdn.test",
        "defaultHostServer":"https://main.test","fallbackHostServer":"https://fallback.test","extra":7})"),
              full);
    Aot::FrontConfig partial;
    partial.defaultHostServer = "https://main.test";
    EXPECT_EQ(Aot::ParseFrontConfig(R"({"defaultHostServer":"https://main.test","cdn":null})"), partial);
}

// Numbers the JSON library cannot hold (beyond the double range) are values like any other: ignored
// under a key the record does not have, and no text where one belongs.
TEST(FrontConfig, NumbersBeyondTheDoubleRangeAreIgnoredWhereTheKeyIs) {
    Aot::FrontConfig expected;
    expected.cdn = "c";
    expected.defaultHostServer = "https://main.test/1e400";
    for (const char* document : {
             R"({"cdn":"c","defaultHostServer":"https://main.test/1e400","extra":1e400})",
             R"({"extra":[-1.5E+999,{"deep":123456789e999999999}],"cdn":"c","defaultHostServer":"https://main.test/1e400"})",
             R"({"x\"":-0.1e-99999,"cdn":"c","defaultHostServer":"https://main.test/1e400","y":0})",
         }) {
        SCOPED_TRACE(document);
        EXPECT_EQ(Aot::ParseFrontConfig(document), expected);
    }
}

TEST(FrontConfig, MalformedDocumentsRaise) {
    for (const char* document : {"", "  \n", "{", "[1,2]", "\"text\"", R"({"cdn": 5})", "{\"cdn\":\"a\"} trailing",
                                 R"({"cdn":1e400})", "[1e400]", "1e11002007..80%8", R"({"x":1e400,"y":1.})",
                                 R"({"x":1e400,"y":01})", R"({"x":1e400 "y":2})"}) {
        SCOPED_TRACE(document);
        EXPECT_THROW(Aot::ParseFrontConfig(document), Runtime::FormatError);
    }
}

TEST_F(LauncherTest, WrittenFileHasAByteOrderMarkAndReadsBackWithoutIt) {
    Aot::AotFileUtil::WriteFile("front.cfg", "http://first.test");
    Aot::AotFileUtil::WriteFile("front.cfg", "http://second.test");
    std::ifstream raw(dataDir.Path() / "front.cfg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "\xEF\xBB\xBFhttp://second.test");
    EXPECT_EQ(Aot::AotFileUtil::ReadFile("front.cfg"), "http://second.test");
    EXPECT_EQ(Aot::AotFileUtil::ReadFile("absent.cfg"), "");
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "front.cfg.partial"));
}

}  // namespace
