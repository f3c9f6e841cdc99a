// Downloads from a loopback server: (a) 200 bundles of 64 KiB, (b) one bundle of 256 MiB. The package
// downloader at 10 transfers at once and at 1, beside `curl --parallel --parallel-max 10` fetching the
// same files. Wall time is the benchmark's; "cpu_ms_per_MB" is the client's own CPU time (the
// server runs in a child process); for (b) at a 60 Hz frame pace, "late_frames" counts frames that
// came more than 5 ms after their time.
#include "assets/PackageManager.h"
#include "engine/Player.h"
#include "httploop/HttpSystem.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

fs::path g_root;
int g_port = 0;

struct Set {
    const char* name;
    int count;
    std::size_t size;
};
const Set kSets[] = {{"small", 200, 64 * 1024}, {"large", 1, 256u << 20}};

std::string Version(int set) { return std::string("v") + kSets[set].name; }

// The server's files: per set, a version file, a manifest and the bundles (random bytes: the downloader
// never opens them).
void MakeFiles() {
    std::mt19937_64 random(42);
    for (int s = 0; s < 2; ++s) {
        Assets::Manifest manifest{"DefaultPackage", Version(s), {}, {}};
        for (int i = 0; i < kSets[s].count; ++i) {
            std::vector<std::uint64_t> words(kSets[s].size / 8);
            for (auto& word : words) word = random();
            const std::string name = std::string(kSets[s].name) + std::to_string(i) + ".bin";
            std::ofstream(g_root / "server" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(kSets[s].size));
            const auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(words.data()), kSets[s].size);
            manifest.bundles.push_back({name, kSets[s].size, static_cast<std::uint32_t>(crc), {kSets[s].name}});
        }
        std::ofstream(g_root / "server" / Assets::ManifestFileName("DefaultPackage", Version(s))) << Assets::WriteManifest(manifest);
    }
}

// Serves g_root/server from mapped files, so the server copies nothing per request.
[[noreturn]] void RunServer(int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // ends with the benchmark, however that ends
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.Get("/(.*)", [](const httplib::Request& request, httplib::Response& response) {
        const fs::path file = g_root / "server" / request.matches[1].str();
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0) {
            response.status = 404;
            return;
        }
        struct stat info {};
        ::fstat(fd, &info);
        const auto size = static_cast<std::size_t>(info.st_size);
        void* data = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
        ::close(fd);
        response.set_content_provider(
            size, "application/octet-stream",
            [data](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                sink.write(static_cast<const char*>(data) + offset, std::min<std::size_t>(length, 1 << 20));
                return true;
            },
            [data, size](bool) {
                if (data != nullptr) ::munmap(data, size);
            });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ::write(reportFd, &port, sizeof port);
    server.listen_after_bind();
    std::_Exit(0);
}

double CpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class Addresses final : public Assets::AddressSource {
public:
    std::string MainAddress(const std::string& file) override {
        return "http://127.0.0.1:" + std::to_string(g_port) + "/" + file;
    }
    std::string FallbackAddress(const std::string& file) override { return MainAddress(file); }
};

void SetCounters(benchmark::State& state, double cpu, int set) {
    const double megabytes = static_cast<double>(kSets[set].count) * static_cast<double>(kSets[set].size) / 1e6;
    state.counters["cpu_ms_per_MB"] = benchmark::Counter(cpu * 1000 / megabytes / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSets[set].count *
                            static_cast<std::int64_t>(kSets[set].size));
}

// The downloader in a player loop: unpaced frames that wait for the network's news (a), or frames at a
// 60 Hz pace (paced).
void BM_Downloader(benchmark::State& state) {
    const int set = static_cast<int>(state.range(0));
    const int concurrent = static_cast<int>(state.range(1));
    const bool paced = state.range(2) != 0;
    double cpu = 0;
    std::int64_t late = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(g_root / "data");
        Engine::PlayerSettings settings;
        settings.persistentDataPath = g_root / "data";
        Engine::Player player(settings, std::make_unique<Engine::RealClock>());
        Assets::PackageManager::Initialise([](Engine::LogLevel, std::string_view) {});
        auto package = Assets::PackageManager::CreatePackage("DefaultPackage");
        auto init = package->InitialiseAsync(Assets::HostSettings{std::make_shared<Addresses>(), nullptr, nullptr});
        while (!init->IsDone()) player.RunFrame();
        auto update = package->UpdateManifestAsync(Version(set), false, 60);
        while (!update->IsDone()) {
            player.RunFrame();
            HttpLoop::HttpSystem::Client().WaitForActivity(std::chrono::milliseconds(1));
        }
        if (update->Status() != Assets::OperationStatus::Succeeded) state.SkipWithError(update->Error().c_str());
        auto downloader = package->CreateTagDownloader(kSets[set].name, concurrent, 1, 60);
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        state.ResumeTiming();
        downloader->Begin();
        auto next = std::chrono::steady_clock::now();
        while (!downloader->IsDone()) {
            if (paced) {
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
                if (std::chrono::steady_clock::now() - next > std::chrono::milliseconds(5)) ++late;
                player.RunFrame();
            } else {
                player.RunFrame();
                HttpLoop::HttpSystem::Client().WaitForActivity(std::chrono::milliseconds(1));
            }
        }
        state.PauseTiming();
        cpu += CpuSeconds(RUSAGE_SELF) - cpuBefore;
        if (downloader->Status() != Assets::DownloadStatus::Succeeded) state.SkipWithError(downloader->Error().c_str());
        state.ResumeTiming();
    }
    SetCounters(state, cpu, set);
    if (paced) state.counters["late_frames"] = static_cast<double>(late) / static_cast<double>(state.iterations());
}

void BM_CurlParallel(benchmark::State& state) {
    const int set = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(g_root / "curl");
        fs::create_directories(g_root / "curl");
        {
            std::ofstream config(g_root / "curl.cfg");
            for (int i = 0; i < kSets[set].count; ++i) {
                const std::string name = std::string(kSets[set].name) + std::to_string(i) + ".bin";
                config << "url = \"http://127.0.0.1:" << g_port << "/" << name << "\"\n"
                       << "output = \"" << (g_root / "curl" / name).string() << "\"\n";
            }
        }
        const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
        state.ResumeTiming();
        const pid_t child = ::fork();
        if (child == 0) {
            ::execlp("curl", "curl", "--silent", "--no-progress-meter", "--fail", "--parallel", "--parallel-max", "10", "-K",
                     (g_root / "curl.cfg").c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        state.PauseTiming();
        cpu += CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("curl failed");
        state.ResumeTiming();
    }
    SetCounters(state, cpu, set);
}

BENCHMARK(BM_Downloader)->ArgNames({"set", "at_once", "paced"})
    ->Args({0, 10, 0})->Args({0, 1, 0})->Args({1, 10, 0})->Args({1, 1, 0})->Args({1, 10, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_CurlParallel)->ArgName("set")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    g_root = fs::temp_directory_path() / ("tessel-download-bench-" + std::to_string(::getpid()));
    fs::create_directories(g_root / "server");
    MakeFiles();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return 1;
    const pid_t server = ::fork();
    if (server == 0) RunServer(pipeFds[1]);
    if (::read(pipeFds[0], &g_port, sizeof g_port) != sizeof g_port || g_port <= 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    fs::remove_all(g_root);
    return 0;
}
