#include "ClientOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientOptions, ParsesTheCommandLine) {
    struct Row {
        std::vector<std::string> args;
        bool ok;
        std::string dataDir;
        Engine::RuntimePlatform platform;
        std::optional<double> maxSeconds;
    };
    const Row rows[] = {
        {{}, true, "/home/u/.local/share/tessel-client", Engine::RuntimePlatform::Android, std::nullopt},
        {{"--data-dir", "/d", "--platform", "ios", "--max-seconds", "2.5"}, true, "/d",
         Engine::RuntimePlatform::IPhonePlayer, 2.5},
        {{"--platform", "webgl"}, true, "/home/u/.local/share/tessel-client", Engine::RuntimePlatform::WebGLPlayer,
         std::nullopt},
        {{"--platform", "windows"}, true, "/home/u/.local/share/tessel-client",
         Engine::RuntimePlatform::WindowsPlayer, std::nullopt},
        {{"--platform", "mac"}, false, "", {}, std::nullopt},
        {{"--max-seconds", "-1"}, false, "", {}, std::nullopt},
        {{"--max-seconds", "3s"}, false, "", {}, std::nullopt},
        {{"--data-dir"}, false, "", {}, std::nullopt},
        {{"--verbose"}, false, "", {}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        auto parsed = Client::ParseClientOptions(row.args, "/home/u", nullptr);
        ASSERT_EQ(parsed.options.has_value(), row.ok) << parsed.error;
        if (!row.ok) {
            EXPECT_FALSE(parsed.error.empty());
            continue;
        }
        EXPECT_EQ(parsed.options->dataDir, row.dataDir);
        EXPECT_EQ(parsed.options->platform, row.platform);
        EXPECT_EQ(parsed.options->maxSeconds, row.maxSeconds);
    }
}

TEST(ClientOptions, DefaultDataFolderFollowsTheUsersDataHome) {
    auto parsed = Client::ParseClientOptions({}, "/home/u", "/xdg");
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->dataDir, "/xdg/tessel-client");
}

}  // namespace
