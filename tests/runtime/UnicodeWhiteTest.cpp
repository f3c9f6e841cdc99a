#include "runtime/UnicodeWhite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnicodeWhite, TrimTakesEveryWhiteSpaceCharacterFromBothEndsAndNothingElse) {
    // Each Unicode white space character in UTF-8.
    const char* white[] = {"\t",           "\n",           "\v",           "\f",           "\r",
                           " ",            "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80",
                           "\xE2\x80\x85", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
                           "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (const char* space : white) {
        SCOPED_TRACE(testing::PrintToString(std::string(space)));
        const std::string text = std::string(space) + space + "a" + space + "b" + space;
        EXPECT_EQ(Runtime::TrimUnicodeWhite(text), "a" + std::string(space) + "b");
        EXPECT_EQ(Runtime::TrimUnicodeWhite(std::string(space) + space), "");
    }

    const struct {
        const char* text;
        const char* trimmed;
    } kept[] = {
        {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},    // zero-width space is no white space
        {"\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a"},    // nor is a byte-order mark
        {"a\xC2\x80", "a\xC2\x80"},                  // nor a C1 control other than U+0085
        {"\xC2", "\xC2"},                            // a cut sequence stays
        {"a \xE3\x80", "a \xE3\x80"},
        {"\x80\xA0 a", "\x80\xA0 a"},                // stray continuation bytes stay
        {"\xE3\x80\x80\xE3", "\xE3"},
    };
    for (const auto& row : kept) {
        SCOPED_TRACE(testing::PrintToString(std::string(row.text)));
        EXPECT_EQ(Runtime::TrimUnicodeWhite(row.text), row.trimmed);
    }
}

}  // namespace
