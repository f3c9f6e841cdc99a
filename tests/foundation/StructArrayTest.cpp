/*
 * Exercises a growable array of value slots: checked access, growth through EnsureAccess and the
 * refusal of impossible sizes. The two ways in fail differently: indexing outside the current
 * length raises IndexOutOfRangeError, while asking to grow or construct beyond the limits raises
 * ArgumentOutOfRangeError.
 */
#include "tessel/StructArray.h"

#include <gtest/gtest.h>

namespace {

using Array = Tessel::StructArray<int>;

TEST(StructArray, SlotsStartZeroedAndAreCheckedOnEveryAccess) {
    Array items(3);
    EXPECT_EQ(items.Length(), 3);
    EXPECT_EQ(items[2], 0);
    items.Ref(1) = 5;
    items[2] = 6;
    const Array& view = items;
    EXPECT_EQ(view[1], 5);
    EXPECT_EQ(view[2], 6);
    for (const int bad : {-1, 3}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(items.Ref(bad), Runtime::IndexOutOfRangeError);
        EXPECT_THROW(items[bad], Runtime::IndexOutOfRangeError);
        EXPECT_THROW(view[bad], Runtime::IndexOutOfRangeError);
    }
    EXPECT_EQ(Array().Length(), Array::DefaultCapacity);
}

TEST(StructArray, EnsureAccessDoublesFromTheDefaultCapacityAndKeepsValues) {
    struct Row {
        int capacity, index, length;
    };
    // Growth starts at 128 and doubles until the index fits: 3 slots go straight to 128, not 6,
    // and 128 slots go through 256 to 512 to hold index 300. An index already inside leaves the
    // length alone.
    const Row rows[] = {{0, 0, 128}, {3, 2, 3}, {3, 3, 128}, {128, 128, 256}, {128, 300, 512}, {200, 200, 400}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.capacity << " slots, index " << row.index);
        Array items(row.capacity);
        if (row.capacity > 0) items[0] = 9;
        items.EnsureAccess(row.index);
        EXPECT_EQ(items.Length(), row.length);
        items[row.index] = 1;
        // With index 0 the write above has replaced the 9, so there is nothing kept to check.
        if (row.capacity > 0 && row.index > 0) {
            EXPECT_EQ(items[0], 9);
        }
    }
}

TEST(StructArray, RejectsIndexesAndCapacitiesBeyondTheMaximum) {
    Array items(4);
    // Index n needs n + 1 slots, so MaxCapacity is itself the first index too large.
    for (const int bad : {-1, Array::MaxCapacity}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(items.EnsureAccess(bad), Runtime::ArgumentOutOfRangeError);
        EXPECT_EQ(items.Length(), 4);
    }
    EXPECT_THROW(Array(-1), Runtime::ArgumentOutOfRangeError);
    EXPECT_THROW(Array(Array::MaxCapacity + 1), Runtime::ArgumentOutOfRangeError);
    static_assert(Array::MaxCapacity == 2146435071);
}

}  // namespace
