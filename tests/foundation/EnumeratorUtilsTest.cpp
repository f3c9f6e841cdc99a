/*
 * Checks that a shared enumerator wrapped by EnumeratorUtils::AsEnumerable can be walked with a
 * range-for loop. The position lives in the shared CountingEnumerator and not in the wrapper, and
 * its release counter shows that a loop gave it back. The cases end a loop by break, by running
 * out and by an error, and start one over a null enumerator.
 */
#include "tessel/EnumeratorUtils.h"

#include "CountingEnumerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Tessel::EnumeratorUtils;
using Ints = std::vector<int>;

TEST(EnumeratorUtilsAsEnumerable, SecondLoopGoesOnWhereTheFirstStopped) {
    auto counting = std::make_shared<CountingEnumerator>(5);
    const auto enumerable = EnumeratorUtils::AsEnumerable(counting);
    Ints first, second;
    for (int value : enumerable) {
        first.push_back(value);
        if (value == 1) break;
    }
    EXPECT_EQ(counting->releases, 1);
    // The copy shares the enumerator, so it goes on with 2, 3, 4 after the first loop took 0 and
    // 1.
    const auto copy = enumerable;
    for (int value : copy) second.push_back(value);
    EXPECT_EQ(first, (Ints{0, 1}));
    EXPECT_EQ(second, (Ints{2, 3, 4}));
    EXPECT_EQ(counting->releases, 2);

    // Even a walk that finds nothing left releases once more, from 2 to 3.
    for ([[maybe_unused]] int value : enumerable) ADD_FAILURE() << "an exhausted walk yielded " << value;
    EXPECT_EQ(counting->releases, 3);
}

TEST(EnumeratorUtilsAsEnumerable, LoopEndedByAnErrorStillReleases) {
    struct Row {
        const char* name;
        int failingStep;
        Ints seen;
    };
    // Failing step 2 lets steps 0 and 1 deliver 0 and 1 first.
    const Row rows[] = {{"first step", 0, {}}, {"later step", 2, {0, 1}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto counting = std::make_shared<CountingEnumerator>(5, row.failingStep);
        Ints seen;
        EXPECT_THROW(
            for (int value : EnumeratorUtils::AsEnumerable(counting)) seen.push_back(value), std::runtime_error);
        EXPECT_EQ(seen, row.seen);
        EXPECT_EQ(counting->releases, 1);
    }

    auto counting = std::make_shared<CountingEnumerator>(5);
    // The enumerator works here; the loop body throws, so the release must happen during
    // unwinding.
    EXPECT_THROW(
        for ([[maybe_unused]] int value : EnumeratorUtils::AsEnumerable(counting)) throw std::logic_error("body"),
        std::logic_error);
    EXPECT_EQ(counting->releases, 1);
}

TEST(EnumeratorUtilsAsEnumerable, NullEnumeratorFailsWhenTheLoopStarts) {
    const auto enumerable = EnumeratorUtils::AsEnumerable(std::shared_ptr<Tessel::Enumerator<int>>());
    EXPECT_THROW(enumerable.begin(), Runtime::NullReferenceError);
}

}  // namespace
