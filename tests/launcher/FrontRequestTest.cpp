#include "LauncherFixture.h"

#include "aot/AotFileUtil.h"
#include "support/ClosedPort.h"
#include "support/LoopbackServer.h"
#include "support/ThrowawayCa.h"
#include "tween/Tweens.h"

#include <fmt/format.h>

namespace {

using Aot::AotMgrProbe;
using LauncherTesting::LauncherTest;

constexpr const char* kDocument =
    R"({"focusVersion":"2.0.1","cdn":"https://cdn.test","defaultHostServer":"https://main.test",)"
    R"("fallbackHostServer":"https://fallback.test"})";

class FrontRequestTest : public LauncherTest {
protected:
    // The client goes first, closing its kept-alive connections, so the server stops at once.
    ~FrontRequestTest() override { player.reset(); }

    // A new server (and player) for the front document, answering as `route` says.
    void ServeDocument(Support::Route route) {
        if (serverPtr) {
            RestartPlayer();
            log->Clear();
        }
        serverPtr = std::make_unique<Support::LoopbackServer>();
        serverPtr->Handle("/front/Android.json", std::move(route));
        serverPtr->Start();
        SetBuiltInPrefix(serverPtr->Url("/front"));
    }
    // The package step creates the package at once.
    bool ChainWentOn() const { return Assets::PackageManager::GetPackage(Aot::AotConfig::PACKAGE_NAME) != nullptr; }
    Support::LoopbackServer& server() { return *serverPtr; }

    std::unique_ptr<Support::LoopbackServer> serverPtr;
};

TEST_F(FrontRequestTest, FirstRequestIsSentDuringCreationAndItsDocumentIsStored) {
    ServeDocument(Support::Route(kDocument).ContentType("application/json"));
    auto& launcher = StartFirstScene();
    EXPECT_EQ(HttpLoop::HttpSystem::Client().ActiveCount(), 1u);
    const std::string url = AotMgrProbe::FrontUrl(launcher);
    EXPECT_TRUE(url.starts_with(server().Url("/front/Android.json?ts="))) << url;

    ASSERT_TRUE(RunUntil([&] { return ChainWentOn(); }));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, url + "返回：" + kDocument));
    EXPECT_EQ(Aot::AotConfig::frontConfig,
              (Aot::FrontConfig{"2.0.1", "https://cdn.test", "https://main.test", "https://fallback.test"}));
    EXPECT_EQ(server().RequestCount(), 1u);
    EXPECT_EQ(ErrorCount("尝试次数"), 0u);
}

TEST_F(FrontRequestTest, ServerThatFailsTheFirstAttemptsIsRetriedAndEachFailureLogged) {
    for (auto failure : {Support::Failure::ServerError, Support::Failure::DropConnection}) {
        SCOPED_TRACE(failure == Support::Failure::ServerError ? "error status" : "dropped connection");
        ServeDocument(Support::Route(kDocument).FailFirst(3, failure));
        auto& launcher = StartFirstScene();
        ASSERT_TRUE(RunUntil([&] { return ChainWentOn(); }));

        auto errors = log->Messages(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 3u);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            std::string head = fmt::format("尝试次数:{0} >> {1} \n", attempt, AotMgrProbe::FrontUrl(launcher));
            EXPECT_TRUE(errors[attempt - 1].starts_with(head)) << errors[attempt - 1];
            EXPECT_GT(errors[attempt - 1].size(), head.size());  // the error's own text follows
        }
        EXPECT_EQ(Aot::AotConfig::frontConfig.defaultHostServer, "https://main.test");
    }
}

TEST_F(FrontRequestTest, UnreachableServerIsRetriedWithoutEndWhileTheLogoCompletes) {
    Support::ClosedPort closed;
    SetBuiltInPrefix(closed.Url("/front"));
    auto& launcher = StartFirstScene();
    ASSERT_TRUE(RunUntil([&] { return ErrorCount("尝试次数:25 >> ") == 1; }));
    for (int attempt : {1, 2, 24}) EXPECT_EQ(ErrorCount(fmt::format("尝试次数:{} >> ", attempt)), 1u);
    player->RunFor(2.0);
    EXPECT_TRUE(AotMgrProbe::IsLogoEnd(launcher));
    EXPECT_EQ(launcher.logo->localScale, Engine::Vector3::One(1));
    EXPECT_EQ(HttpLoop::HttpSystem::Client().ActiveCount(), 1u);  // still trying
    EXPECT_FALSE(ChainWentOn());
}

// A NUL in the override file would make libcurl request the address up to it, here one the server
// answers: the address is refused as it stands, each attempt failing with a clear error.
TEST_F(FrontRequestTest, AnAddressHoldingAControlCharacterIsAFailedAttemptNeverAnotherRequest) {
    for (const char control : {'\0', '\x1B', '\x7F'}) {
        SCOPED_TRACE(static_cast<int>(control));
        ServeDocument(Support::Route(kDocument));
        server().Handle("/front", Support::Route(kDocument));
        dataDir.Write(Aot::AotFileUtil::SAVE_FRONT, server().Url("/front") + std::string(1, control) + "/x");
        auto& launcher = StartFirstScene();
        ASSERT_TRUE(RunUntil([&] { return ErrorCount("尝试次数:3 >> ") == 1; }));
        EXPECT_EQ(server().RequestCount(), 0u);
        EXPECT_FALSE(ChainWentOn());
        const std::string head = fmt::format("尝试次数:1 >> {0} \n", AotMgrProbe::FrontUrl(launcher));
        const auto errors = log->Messages(Engine::LogLevel::Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_TRUE(errors[0].starts_with(head)) << errors[0];
        EXPECT_NE(errors[0].find("control character"), std::string::npos) << errors[0];
        std::filesystem::remove(dataDir.Path() / Aot::AotFileUtil::SAVE_FRONT);
    }
}

TEST_F(FrontRequestTest, MalformedOrEmptyDocumentIsRetriedUntilAGoodOneArrives) {
    for (const char* bad : {"{\"cdn\":", "", "[]"}) {
        SCOPED_TRACE(bad);
        ServeDocument(Support::Route(bad));
        StartFirstScene();
        ASSERT_TRUE(RunUntil([&] { return ErrorCount("尝试次数:2 >> ") == 1; }));
        EXPECT_FALSE(ChainWentOn());
        server().Handle("/front/Android.json", Support::Route(kDocument));
        ASSERT_TRUE(RunUntil([&] { return ChainWentOn(); }));
        EXPECT_EQ(Aot::AotConfig::frontConfig.focusVersion, "2.0.1");
    }
}

TEST_F(FrontRequestTest, DocumentWithoutCdnStillLeadsToTheNextStep) {
    ServeDocument(Support::Route(R"({"defaultHostServer":"https://main.test"})"));
    StartFirstScene();
    ASSERT_TRUE(RunUntil([&] { return ChainWentOn(); }));
    EXPECT_EQ(Aot::AotConfig::frontConfig.cdn, std::nullopt);
    EXPECT_EQ(Aot::AotConfig::frontConfig.focusVersion, "0.0.0");
    EXPECT_EQ(Aot::AotConfig::frontConfig.defaultHostServer, "https://main.test");
}

TEST_F(FrontRequestTest, DestroyingTheLauncherAbortsTheRequestAndMakesNoNewAttempt) {
    ServeDocument(Support::Route(kDocument).HoldUntilReleased());
    StartFirstScene();
    ASSERT_TRUE(RunUntil([&] { return server().RequestCount() == 1; }));
    player->Scenes().LoadScene(std::make_unique<Engine::Scene>("Elsewhere"), Engine::LoadSceneMode::Single);
    player->RunFrame();
    EXPECT_EQ(player->Scenes().FindObject("AotMgr"), nullptr);
    EXPECT_EQ(HttpLoop::HttpSystem::Client().ActiveCount(), 0u);
    server().Release();
    player->RunFrames(20);
    EXPECT_EQ(server().RequestCount(), 1u);
    EXPECT_EQ(ErrorCount("尝试次数"), 0u);
    EXPECT_FALSE(ChainWentOn());
    EXPECT_TRUE(player->IsIdle());
}

TEST_F(FrontRequestTest, MissingSettingsResourceNeverStartsTheChainButTheLogoAnimates) {
    RestartPlayer(Engine::RuntimePlatform::Android, false);
    auto& launcher = StartFirstScene();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Exception, "NaltFrontSetting"));
    EXPECT_EQ(HttpLoop::HttpSystem::Client().ActiveCount(), 0u);
    EXPECT_EQ(launcher.logo->localScale, Engine::Vector3::One(0.5f));
    player->RunFor(2.0);
    EXPECT_TRUE(AotMgrProbe::IsLogoEnd(launcher));
    EXPECT_EQ(ErrorCount("尝试次数"), 0u);
}

// The CA setting belongs to the player that it was given to, so the next test starts without it.
class FrontOverHttpsTest : public FrontRequestTest {
protected:
    Support::ThrowawayCa ca;
};

TEST_F(FrontOverHttpsTest, UntrustedCertificateFailsAndIsRetriedTheCaSettingMakesItPass) {
    Support::LoopbackServer tls(ca.IssueServerCertificate());
    tls.Handle("/front/Android.json", Support::Route(kDocument));
    tls.Start();

    SetBuiltInPrefix(tls.Url("/front"));
    StartFirstScene();
    ASSERT_TRUE(RunUntil([&] { return ErrorCount("尝试次数:3 >> ") == 1; }));
    EXPECT_FALSE(ChainWentOn());

    RestartPlayer();
    HttpLoop::HttpSystem::SetClientSettings({.extraCaFile = ca.CertificateFile()});
    log->Clear();
    SetBuiltInPrefix(tls.Url("/front"));
    StartFirstScene();
    ASSERT_TRUE(RunUntil([&] { return ChainWentOn(); }));
    EXPECT_EQ(ErrorCount("尝试次数"), 0u);
    EXPECT_EQ(Aot::AotConfig::frontConfig.cdn, "https://cdn.test");
    player.reset();  // before the server, which then stops at once
}

}  // namespace
