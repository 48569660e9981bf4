/*
 * Checks how text is fitted to a console's width, by wrapping at blanks or by cutting with three
 * dots; a width of 0 leaves it whole.
 */
#include "tools/common/console_text.h"

#include <gtest/gtest.h>

namespace media {

namespace {

TEST(ConsoleText, WrapsLongLinesAtBlanksAndIndentsTheRest) {
    // The indent counts towards the width: at 9, four blanks and "three" fill a line exactly, so
    // "four" moves on.
    const struct {
        const char* title;
        std::string text;
        std::size_t width;
        std::string expected;
    } cases[] = {
        {"no console", "a long line that stays whole\n", 0, "a long line that stays whole\n"},
        {"fits", "short\nlines\n", 10, "short\nlines\n"},
        {"at blanks", "one two three four\n", 9, "one two\n    three\n    four\n"},
        {"a word longer than the room is cut", "abcdefghijkl\n", 8, "abcdefgh\n    ijkl\n"},
        {"last line without a line feed", "aaaa bbb cc", 8, "aaaa bbb\n    cc"},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapped_lines(c.text, c.width), c.expected) << c.title;
}

TEST(ConsoleText, ShortensLongLines) {
    // Five characters and three dots make the 8 allowed.
    EXPECT_EQ(shortened_lines("0123456789\nabc\n", 8), "01234...\nabc\n");
    EXPECT_EQ(shortened_lines("0123456789\n", 0), "0123456789\n");
}

}  // namespace

}  // namespace media
