#include "config/line_reader.h"

#include "config/byte_search.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace media {

using namespace std::string_literals;

namespace {

// Every read until the first that a line feed did not end, as (line, ended by LF).
std::vector<std::pair<std::string, bool>> read_all(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::pair<std::string, bool>> reads;
    std::string line = "stale";
    bool ended = true;
    while (ended) {
        ended = read_line(in, line);
        reads.emplace_back(line, ended);
    }
    return reads;
}

using Reads = std::vector<std::pair<std::string, bool>>;
const struct LineCase {
    std::string text;
    Reads reads;
} line_cases[] = {
    {"", {{"", false}}},
    {"\n", {{"", true}, {"", false}}},
    {"a\nb\n", {{"a", true}, {"b", true}, {"", false}}},
    {"a\r\nb\r\n", {{"a", true}, {"b", true}, {"", false}}},
    {"a\nb", {{"a", true}, {"b", false}}},
    {"a\r", {{"a\r", false}}},  // CR without LF stays: not a line end
    {"a\rb\n", {{"a\rb", true}, {"", false}}},
    {"a\r\r\n", {{"a\r", true}, {"", false}}},
    // The first Ctrl-Z ends the input, wherever it stands; the line it cuts has no line feed.
    {"\x1a\n\x1a", {{"", false}}},
    {"a\n\x1a\n", {{"a", true}, {"", false}}},
    {"a\r\n\x1a", {{"a", true}, {"", false}}},
    {"a\nb\x1a\nc\n", {{"a", true}, {"b", false}}},
    {"a\r\x1a\n", {{"a\r", false}}},
    {"a\nb\n\x1a\x1a\nc", {{"a", true}, {"b", true}, {"", false}}},
    {"a\0b\n"s, {{"a\0b"s, true}, {"", false}}},
    {"long line\r\nx\r\n", {{"long line", true}, {"x", true}, {"", false}}},
};

TEST(ReadLine, SplitsAtLineFeedsAndDropsTheCrBeforeThem) {
    for (const auto& c : line_cases) EXPECT_EQ(read_all(c.text), c.reads) << testing::PrintToString(c.text);
}

// The block reader gives the lines that read_line reports as ended, whether a line, its CR or its
// LF falls at a block's end or not.
TEST(LineBlocks, GivesTheLinesOfReadLineAcrossBlockEnds) {
    for (const auto& c : line_cases) {
        std::vector<std::string> expected;
        for (const auto& read : c.reads)
            if (read.second) expected.push_back(read.first);
        for (std::size_t block_size :
             {std::size_t(1), std::size_t(2), std::size_t(3), LineBlocks::default_block_size}) {
            std::istringstream in(c.text);
            LineBlocks lines(in, block_size);
            std::vector<std::string> got;
            for (std::string_view line; lines.next(line);) got.emplace_back(line);
            EXPECT_EQ(got, expected) << testing::PrintToString(c.text) << " in blocks of " << block_size;
            std::string_view after;
            EXPECT_FALSE(lines.next(after));
        }
    }
}

// The line end is searched eight bytes at a time: a line feed, a CR before it or a Ctrl-Z at
// every place in a word, and beyond the last whole word of a block, against read_line.
TEST(LineBlocks, FindsEveryLineEndWhereverItFallsInAWord) {
    for (std::size_t length = 0; length <= 24; ++length) {
        for (const std::string& end : {"\n"s, "\r\n"s, "\x1a"s, "\x1a\n"s}) {
            const std::string text = std::string(length, 'x') + end + "yz\n" + std::string(length % 9, 'w') + "\n";
            std::vector<std::string> expected;
            for (const auto& read : read_all(text))
                if (read.second) expected.push_back(read.first);
            for (std::size_t block_size :
                 {std::size_t(7), std::size_t(8), std::size_t(9), std::size_t(17), LineBlocks::default_block_size}) {
                std::istringstream in(text);
                std::vector<std::string> got;
                {
                    LineBlocks lines(in, block_size);
                    for (std::string_view line; lines.next(line);) got.emplace_back(line);
                }
                EXPECT_EQ(got, expected) << testing::PrintToString(text) << " in blocks of " << block_size;
                // At a Ctrl-Z the reader gives the stream back at the mark.
                if (end[0] == '\x1a') {
                    in.clear();
                    EXPECT_EQ(in.tellg(), std::streampos(static_cast<std::streamoff>(length)))
                        << testing::PrintToString(text) << " in blocks of " << block_size;
                }
            }
        }
    }
}

// Bytes next to the sought ones and with their top bit set must not be taken for them, wherever
// the sought byte stands in a word or after the last whole word: for the line reader's two bytes,
// which differ in one bit and are sought by one test, and for the name's comma and NUL, which are not.
TEST(FindEither, FindsTheFirstOfTwoBytesAtEveryPlace) {
    const struct {
        char a, b;
        std::string fillers;
    } pairs[] = {
        {'\n', '\x1a', std::string("x\x0b\x09\xff\x80\x8a\x1b\x19\x0e\x1e\x02\x12", 12)},
        {',', '\0', std::string("x\x2d\x2b\x3c\x0c\xff\x80\xac\x01\x2e", 10)},
    };
    for (const auto& pair : pairs) {
        for (const char filler : pair.fillers) {
            for (std::size_t at = 0; at <= 20; ++at) {
                for (const char sought : {pair.a, pair.b}) {
                    std::string text(at, filler);
                    text += sought;
                    text += pair.a;
                    text += pair.b;
                    const char* begin = text.data();
                    const char* found = find_either(begin, begin + text.size(), pair.a, pair.b);
                    EXPECT_EQ(found - begin, static_cast<std::ptrdiff_t>(at)) << testing::PrintToString(text);
                }
                const std::string none(at, filler);
                EXPECT_EQ(find_either(none.data(), none.data() + none.size(), pair.a, pair.b),
                          none.data() + none.size())
                    << testing::PrintToString(none);
            }
        }
    }
}

TEST(LineBlocks, ReadsTheStreamFromWhereItStands) {
    std::istringstream in("first\nsecond\nthird");
    std::string first;
    ASSERT_TRUE(read_line(in, first));
    LineBlocks lines(in, 4);
    std::string_view line;
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line, "second");
    EXPECT_FALSE(lines.next(line));
}

// Stopping early leaves the stream right after the last line given, whatever was read ahead.
TEST(LineBlocks, GivesBackWhatItReadAhead) {
    for (std::size_t block_size : {std::size_t(1), std::size_t(5), LineBlocks::default_block_size}) {
        std::istringstream in("a\nbb\r\nccc\nrest");
        {
            LineBlocks lines(in, block_size);
            std::string_view line;
            ASSERT_TRUE(lines.next(line));
            ASSERT_TRUE(lines.next(line));
            EXPECT_EQ(line, "bb");
        }
        std::string rest;
        EXPECT_TRUE(std::getline(in, rest)) << block_size;
        EXPECT_EQ(rest, "ccc") << block_size;
    }
}

// The checker reads on after the mark to tell a harmless end-of-file mark from one that hides lines.
TEST(ReadTextLine, StopsRightAfterTheMark) {
    const struct {
        std::string text;
        std::string line;
        std::string after;
    } cases[] = {
        {"ab\x1a rest\nmore", "ab", " rest\nmore"},
        {"ab\x1a\n", "ab", "\n"},
        {"ab\x1a", "ab", ""},
        {"a\x1a\x1a\n", "a", "\x1a\n"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::string line;
        EXPECT_EQ(read_text_line(in, line), LineEnd::end_mark) << testing::PrintToString(c.text);
        EXPECT_EQ(line, c.line) << testing::PrintToString(c.text);
        EXPECT_FALSE(read_line(in, line)) << "nothing more is read after the mark";
        in.clear();
        std::ostringstream rest;
        rest << in.rdbuf();
        const std::string after = rest.str();
        EXPECT_EQ(after, c.after) << testing::PrintToString(c.text);
    }
}

TEST(ReadLine, NothingMoreAfterTheEnd) {
    std::istringstream in("a");
    std::string line;
    EXPECT_FALSE(read_line(in, line));
    EXPECT_FALSE(read_line(in, line));
    EXPECT_EQ(line, "");
}

}  // namespace

}  // namespace media
