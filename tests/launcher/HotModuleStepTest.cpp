// The hot module step of the boot chain over a package double: what it asks for, when it quits, and
// how a module that fails a check ends the chain with the client still up.
#include "LauncherFixture.h"

#include "aot/NaltDecryptionServices.h"
#include "runtime/Assembly.h"
#include "signature/Signature.h"

#include <cstdlib>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Aot::AotMgrProbe;
using LauncherTesting::LauncherTest;

Bytes ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << "cannot read " << path;
    return Bytes(text.begin(), text.end());
}

Bytes SignatureOf(const Bytes& stored, const char* keyFile) {
    const Bytes key = ReadFile(keyFile);
    Bytes out;
    for (std::byte byte : Signature::Sign(std::as_bytes(std::span(stored)), std::string(key.begin(), key.end())))
        out.push_back(static_cast<std::uint8_t>(byte));
    return out;
}

const std::string moduleLocation = Aot::AotMgr::HotModuleLocation;
const std::string signatureLocation = moduleLocation + ".sig";

// How often the mark module was mapped into the process so far.
int StepModuleMappings() {
    const char* count = std::getenv("TESSEL_MARKED_STEP_MODULE_MAPPED");
    return count != nullptr ? std::atoi(count) : 0;
}

class HotModuleStepTest : public LauncherTest {
protected:
    // Runs the step on a fresh first scene for as long as the logo plays and a while after.
    Aot::AotMgr& RunStep() {
        auto& launcher = StartFirstScene();
        AotMgrProbe::GotoAot2HotScene(launcher);
        player->RunFor(3.0);
        return launcher;
    }
};

TEST_F(HotModuleStepTest, ModuleAssetThatCannotBeLoadedQuitsTheApplication) {
    RunStep();
    EXPECT_TRUE(player->IsQuitRequested());
    ASSERT_EQ(package->assetRequests.size(), 1u) << "nothing after the failed load";
    EXPECT_EQ(package->assetRequests[0].location, moduleLocation);
    EXPECT_EQ(package->assetRequests[0].priority, 0u);
    EXPECT_TRUE(package->requests.empty()) << "no scene switch";
}

TEST_F(HotModuleStepTest, ModuleThatFailsACheckEndsTheChainWithTheLogoLeftAndNothingOfItRun) {
    const Bytes image = ReadFile(MARKED_STEP_MODULE);
    const Bytes stored = Aot::NaltDecryptionServices::Decrypt(image);
    const Bytes good = SignatureOf(stored, DEMO_SIGN_KEY);
    Bytes tampered = stored;
    tampered[tampered.size() / 2] ^= 0x20;
    Bytes badSignature = good;
    badSignature.back() ^= 0x01;
    const Bytes junk = Aot::NaltDecryptionServices::Decrypt(Bytes(4096, 0x5a));

    struct Row {
        const char* label;
        Bytes module;
        std::optional<Bytes> signature;  // none: the package holds no signature asset
        std::string because;
    };
    const std::vector<Row> rows = {
        {"tampered image", tampered, good, "the signature does not match"},
        {"tampered signature", stored, badSignature, "the signature does not match"},
        {"missing signature", stored, std::nullopt, "its signature " + signatureLocation + " could not be loaded"},
        {"signature by another key", stored, SignatureOf(stored, FOREIGN_SIGN_KEY), "the signature does not match"},
        {"signed, but not a module", junk, SignatureOf(junk, DEMO_SIGN_KEY), "the image is not an ELF file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        RestartPlayer();
        log->Clear();
        package->assets = {{moduleLocation, row.module}};
        if (row.signature) package->assets[signatureLocation] = *row.signature;
        package->requests.clear();
        const int mappings = StepModuleMappings();
        const bool registered = Runtime::FindAssembly("Tests.MarkedStep") != nullptr;

        auto& launcher = RunStep();
        EXPECT_FALSE(player->IsQuitRequested()) << "the client stays up";
        EXPECT_TRUE(package->requests.empty()) << "no scene switch";
        EXPECT_EQ(player->Scenes().FindObject("AotMgr"), &launcher.Owner()) << "the logo stays";
        EXPECT_TRUE(AotMgrProbe::IsLogoEnd(launcher));
        const auto failures = log->Messages(Engine::LogLevel::Exception);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(row.because), std::string::npos) << failures[0];
        EXPECT_FALSE(log->Contains(Engine::LogLevel::Info, "成功加载"));
        EXPECT_EQ(StepModuleMappings(), mappings) << "the image was mapped";
        EXPECT_EQ(Runtime::FindAssembly("Tests.MarkedStep") != nullptr, registered);
    }
}

// Sees, when the load line is written, whether the package's handles have been let go.
class ReleaseWitness final : public Engine::LogSink {
public:
    explicit ReleaseWitness(const LauncherTesting::BridgePackage& package) : package_(package) {}
    void Write(const Engine::LogEntry& entry) override {
        if (entry.message.find("成功加载") == std::string::npos) return;
        for (const auto& request : package_.assetRequests)
            releasedAtLine.push_back(request.handle->Status() == Assets::LoadStatus::Released);
    }
    std::vector<bool> releasedAtLine;

private:
    const LauncherTesting::BridgePackage& package_;
};

TEST_F(HotModuleStepTest, SignedModuleLoadsTheHandlesAreReleasedThenItsNameIsLoggedAndTheLogoEndStarts) {
    const Bytes stored = Aot::NaltDecryptionServices::Decrypt(ReadFile(MARKED_STEP_MODULE));
    package->assets = {{moduleLocation, stored}, {signatureLocation, SignatureOf(stored, DEMO_SIGN_KEY)}};
    if (Runtime::FindAssembly("Tests.MarkedStep") != nullptr) GTEST_SKIP() << "the module loads once per process";
    auto witness = std::make_shared<ReleaseWitness>(*package);
    Engine::Log::AddSink(witness);

    auto& launcher = StartFirstScene();
    AotMgrProbe::GotoAot2HotScene(launcher);
    player->RunFor(0.5);
    Engine::Log::RemoveSink(witness);

    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info,
                              "成功加载Tests.MarkedStep, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null热更程序集"));
    ASSERT_EQ(package->assetRequests.size(), 2u);
    EXPECT_EQ(package->assetRequests[1].location, signatureLocation);
    EXPECT_EQ(package->assetRequests[1].priority, 0u);
    EXPECT_EQ(witness->releasedAtLine, (std::vector<bool>{true, true}));
    EXPECT_TRUE(package->requests.empty()) << "the logo has not ended yet: the switch waits for it";
    player->RunFor(2.0);
    ASSERT_EQ(package->requests.size(), 1u);
    EXPECT_EQ(package->requests[0].location, "Assets/Res/Aot2Hot/Scene/Aot2Hot.scene");
    EXPECT_EQ(player->Scenes().FindObject("AotMgr"), nullptr);
}

}  // namespace
