// A player on a manual clock, a package folder built by tessel-pack from generated sources, and a
// loopback server that serves it at a main and a fallback address.
#pragma once

#include "assets/PackageManager.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "httploop/HttpSystem.h"
#include "pack/Packer.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace AssetsTesting {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

inline void WriteAll(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::uint32_t Crc(const std::string& bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Addresses at a prefix each, as a server keeps them.
class Addresses final : public Assets::AddressSource {
public:
    Addresses(std::string main, std::string fallback) : main_(std::move(main)), fallback_(std::move(fallback)) {}
    std::string MainAddress(const std::string& fileName) override { return main_ + "/" + fileName; }
    std::string FallbackAddress(const std::string& fileName) override { return fallback_ + "/" + fileName; }

private:
    std::string main_, fallback_;
};

class PackageTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.1;

    PackageTest() {
        static int counter = 0;
        root = fs::path(testing::TempDir()) / ("tessel-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        MakePlayer();
    }
    ~PackageTest() override {
        player.reset();
        server.Stop();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void MakePlayer() {
        player.reset();
        Engine::PlayerSettings settings;
        settings.persistentDataPath = root / "data";
        player = std::make_unique<Engine::Player>(settings, std::make_unique<Engine::ManualClock>(kFrame));
        Assets::PackageManager::Initialise();
    }

    // Writes `files` (location -> bytes) under the sources folder and packs them with `tags`.
    Assets::Manifest Pack(const std::map<std::string, std::string>& files, const std::string& tags,
                          const std::string& version = "1.0.0") {
        fs::remove_all(root / "src");
        for (const auto& [location, bytes] : files) WriteAll(root / "src" / location, bytes);
        WriteAll(root / "tags", tags);
        Pack::PackOptions options{root / "src", root / "tags", version, root / "out"};
        return Pack::BuildPackage(options);
    }

    // Serves the packed folder at /main and /fallback.
    void Serve() {
        server.ServeFolder("/main", (root / "out").string());
        server.ServeFolder("/fallback", (root / "out").string());
        if (!started_) server.Start();
        started_ = true;
    }

    std::shared_ptr<Assets::AddressSource> ServerAddresses() {
        return std::make_shared<Addresses>(server.Url("/main"), server.Url("/fallback"));
    }

    // A new host-mode package of the current player, initialised.
    std::shared_ptr<Assets::Package> HostPackage(std::shared_ptr<Assets::AddressSource> addresses = nullptr) {
        auto package = Assets::PackageManager::CreatePackage("DefaultPackage");
        Assets::PackageManager::SetDefaultPackage(package);
        auto init = package->InitialiseAsync(Assets::HostSettings{addresses ? addresses : ServerAddresses(), nullptr, nullptr});
        EXPECT_TRUE(RunUntil([&] { return init->IsDone(); }));
        EXPECT_EQ(init->Status(), Assets::OperationStatus::Succeeded) << init->Error();
        return package;
    }

    // A package brought to `version`'s manifest.
    std::shared_ptr<Assets::Package> UpdatedPackage(const std::string& version = "1.0.0") {
        auto package = HostPackage();
        auto update = package->UpdateManifestAsync(version, true, 60);
        EXPECT_TRUE(RunUntil([&] { return update->IsDone(); }));
        EXPECT_EQ(update->Status(), Assets::OperationStatus::Succeeded) << update->Error();
        return package;
    }

    // Runs frames until `done` holds; between frames it waits (a few milliseconds at most) for the HTTP
    // client's news, so real servers answer without the test sleeping, or lets the load workers run.
    // `eachFrame` runs after every frame.
    bool RunUntil(const std::function<bool()>& done, int frameLimit = 100000,
                  const std::function<void()>& eachFrame = {}) {
        for (int frame = 0; frame < frameLimit; ++frame) {
            if (done()) return true;
            player->RunFrame();
            if (eachFrame) eachFrame();
            auto& client = HttpLoop::HttpSystem::Client();
            if (client.ActiveCount() > 0) {
                client.WaitForActivity(std::chrono::milliseconds(5));
            } else {
                std::this_thread::yield();
            }
        }
        return done();
    }

    // Every file in the cache's bundle folder has the size and CRC its manifest gives it.
    void ExpectCacheSound(const Assets::Manifest& manifest, const fs::path& cache) {
        if (!fs::exists(cache / "bundles")) return;
        for (const auto& entry : fs::directory_iterator(cache / "bundles")) {
            const std::string name = entry.path().filename().string();
            const Assets::BundleInfo* bundle = nullptr;
            for (const auto& candidate : manifest.bundles)
                if (candidate.name == name) bundle = &candidate;
            ASSERT_NE(bundle, nullptr) << name;
            const std::string bytes = ReadAll(entry.path());
            ASSERT_EQ(bytes.size(), bundle->size) << name;
            ASSERT_EQ(Crc(bytes), bundle->crc) << name;
        }
    }

    fs::path root;
    Engine::ScopedLogCapture log;
    Support::LoopbackServer server;
    std::unique_ptr<Engine::Player> player;

private:
    bool started_ = false;
};

}  // namespace AssetsTesting
