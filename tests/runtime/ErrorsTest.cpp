/*
 * Checks that specific errors can be caught as their base classes and that what() returns the
 * message they were built with.
 */
#include "runtime/Errors.h"

#include <gtest/gtest.h>

TEST(Errors, KindsFormAHierarchyCallersCanCatchByBase) {
    EXPECT_THROW(throw Runtime::DuplicateKeyError("key 7"), Runtime::ArgumentError);
    EXPECT_THROW(throw Runtime::EndOfStreamError("at 12"), Runtime::IOError);
    try {
        throw Runtime::FormatError("'x' is no number");
    } catch (const Runtime::Error& e) {
        EXPECT_STREQ(e.what(), "'x' is no number");
    }
}
