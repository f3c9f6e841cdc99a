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

TEST_F(LauncherTest, PrefixAndDocumentNameAreJoinedByExactlyOneSlash) {
    for (const std::string prefix : {"http://a.test/f", "http://a.test/f/", "  http://a.test/f/  "}) {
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

TEST(FrontConfig, MalformedDocumentsRaise) {
    for (const char* document : {"", "  \n", "{", "[1,2]", "\"text\"", R"({"cdn": 5})", "{\"cdn\":\"a\"} trailing"}) {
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
