#include "config/line_reader.h"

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

TEST(ReadLine, SplitsAtLineFeedsAndDropsTheCrBeforeThem) {
    using Reads = std::vector<std::pair<std::string, bool>>;
    const struct {
        std::string text;
        Reads reads;
    } cases[] = {
        {"", {{"", false}}},
        {"\n", {{"", true}, {"", false}}},
        {"a\nb\n", {{"a", true}, {"b", true}, {"", false}}},
        {"a\r\nb\r\n", {{"a", true}, {"b", true}, {"", false}}},
        {"a\nb", {{"a", true}, {"b", false}}},
        {"a\r", {{"a\r", false}}},               // CR without LF stays: not a line end
        {"a\rb\n", {{"a\rb", true}, {"", false}}},
        {"a\r\r\n", {{"a\r", true}, {"", false}}},
        {"\x1a\n\x1a", {{"\x1a", true}, {"\x1a", false}}},  // Ctrl-Z is data
        {"a\0b\n"s, {{"a\0b"s, true}, {"", false}}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_all(c.text), c.reads) << testing::PrintToString(c.text);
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
