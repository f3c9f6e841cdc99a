// Ten thousand failed front requests against a refused port: the retries must run in constant stack and
// memory, since they go on without end while the server is unreachable.
#include "LauncherFixture.h"

#include "support/ClosedPort.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace {

using LauncherTesting::LauncherTest;

// Counts error entries and notes how deep in the stack each was written and, every thousand, how much
// heap was in use. Other threads (the HTTP client's) allocate and free in bursts of their own, so a leak
// shows as a rising floor, not as a single higher reading.
class FootprintSink final : public Engine::LogSink {
public:
    void Write(const Engine::LogEntry& entry) override {
        if (entry.level != Engine::LogLevel::Error) return;
        char marker = 0;
        auto depth = reinterpret_cast<std::uintptr_t>(&marker);
        ++errors;
        minDepth = std::min(minDepth, depth);
        maxDepth = std::max(maxDepth, depth);
        if (errors % 1000 == 0) {
            const std::size_t heap = mallinfo2().uordblks;
            auto& floor = errors <= 5000 ? earlyFloor : lateFloor;
            floor = std::min(floor, heap);
        }
    }
    std::size_t errors = 0;
    std::uintptr_t minDepth = UINTPTR_MAX, maxDepth = 0;
    // The least heap in use over attempts 1000-5000 and over 6000-10000.
    std::size_t earlyFloor = SIZE_MAX, lateFloor = SIZE_MAX;
};

TEST_F(LauncherTest, TenThousandFailedAttemptsRunInFlatStackAndMemory) {
    Support::ClosedPort closed;
    SetBuiltInPrefix(closed.Url("/front"));
    // The capture sink would keep every entry; this test only counts them.
    Engine::Log::RemoveSink(log.Sink());
    auto sink = std::make_shared<FootprintSink>();
    Engine::Log::AddSink(sink);
    log->Clear();
    StartFirstScene();
    bool done = RunUntil([&] { return sink->errors >= 10000; }, 200000);
    Engine::Log::RemoveSink(sink);
    ASSERT_TRUE(done) << sink->errors << " attempts";

    std::printf("stack spread over 10000 attempts: %zu bytes; least heap in use over attempts 1000-5000: %zu, "
                "over 6000-10000: %zu\n",
                static_cast<std::size_t>(sink->maxDepth - sink->minDepth), sink->earlyFloor, sink->lateFloor);
    EXPECT_LT(sink->maxDepth - sink->minDepth, 4096u);
    // Under a sanitizer the allocator keeps its own books and reports nothing here. Sixteen bytes kept per
    // attempt would raise the floor by 80 KiB.
    if (sink->earlyFloor > 0) {
        EXPECT_LT(sink->lateFloor, sink->earlyFloor + 64 * 1024);
    }
}

}  // namespace
