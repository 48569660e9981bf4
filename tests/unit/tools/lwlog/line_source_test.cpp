/*
 * Checks how LineSource splits a stream into lines. read_by() drives one LineSource to the end of
 * its data; read_all() runs it line by line and again with blocks first, demands equal results and
 * returns the lines, so one expected list covers both ways of reading. The broken stream is tested
 * directly, since read_by() expects that no read failed.
 */
#include "tools/lwlog/line_source.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace media {

namespace {

struct ReadLine {
    std::string text;
    bool newline;
    bool truncated;
    bool operator==(const ReadLine& o) const {
        return text == o.text && newline == o.newline && truncated == o.truncated;
    }
};

// Shown when a comparison fails. The text is cut to 40 characters because a line here can be about
// a mebibyte long; the size is still given in full.
std::ostream& operator<<(std::ostream& out, const ReadLine& l) {
    return out << '"' << l.text.substr(0, 40) << "\" (" << l.text.size() << " chars)" << (l.newline ? " LF" : "")
               << (l.truncated ? " truncated" : "");
}

struct Lines {
    std::vector<ReadLine> lines;
    std::vector<std::uint64_t> starts;
    std::uint64_t consumed = 0;
};

// The lines by next() alone, and by take_lines_in_block() first with next() for the rest, as the
// analysis reads them: both must give the same lines at the same offsets.
Lines read_by(const std::string& data, std::size_t max_line, bool in_blocks) {
    std::istringstream in(data);
    LineSource source(in, max_line);
    Lines read;
    // A line taken from a block comes without flags and is noted as ended by a line feed and not
    // cut. If a block handed over any other line, the comparison with next() in read_all() would
    // fail.
    const auto take = [&read](std::string_view line, std::uint64_t start) {
        read.lines.push_back({std::string(line), true, false});
        read.starts.push_back(start);
    };
    std::string_view line;
    for (;;) {
        if (in_blocks) source.take_lines_in_block(take);
        if (!source.next(line)) break;
        read.lines.push_back({std::string(line), source.ended_by_newline(), source.truncated()});
        read.starts.push_back(source.line_start());
    }
    EXPECT_FALSE(source.read_failed());
    read.consumed = source.consumed();
    return read;
}

std::vector<ReadLine> read_all(const std::string& data, std::size_t max_line = 64 * 1024) {
    const Lines by_line = read_by(data, max_line, false);
    const Lines in_blocks = read_by(data, max_line, true);
    EXPECT_EQ(in_blocks.lines, by_line.lines);
    EXPECT_EQ(in_blocks.starts, by_line.starts);
    EXPECT_EQ(in_blocks.consumed, by_line.consumed);
    // Bytes that do not show in the lines count as consumed too: line endings and the tail of a
    // cut line.
    EXPECT_EQ(by_line.consumed, data.size());
    return by_line.lines;
}

TEST(LineSource, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
    const std::vector<ReadLine> expected = {
        {"a", true, false}, {"", true, false}, {"b\rc", true, false}, {"d", true, false}, {"e\r", false, false}};
    EXPECT_EQ(read_all("a\n\nb\rc\r\nd\ne\r"), expected);
    EXPECT_TRUE(read_all("").empty());
}

TEST(LineSource, KeepsALineThatRunsAcrossBlocks) {
    // The carriage return ends one block of 1 MiB and the line feed begins the next.
    const std::string first(1024 * 1024 - 3, 'x');
    const std::vector<ReadLine> expected = {{"x" + first, true, false}, {"next", false, false}};
    EXPECT_EQ(read_all("x" + first + "\r\nnext", 2 * 1024 * 1024), expected);
}

TEST(LineSource, CutsALongLineAndGoesOnWithTheNext) {
    const std::vector<ReadLine> expected = {{"abcd", true, true}, {"ef", true, false}, {"ghij", false, true}};
    EXPECT_EQ(read_all("abcdefgh\nef\nghijkl", 4), expected);
    // Across blocks too.
    const std::vector<ReadLine> long_line = {{std::string(8, 'y'), true, true}, {"z", false, false}};
    EXPECT_EQ(read_all(std::string(3 * 1024 * 1024, 'y') + "\nz", 8), long_line);
}

TEST(LineSource, ReportsABrokenStream) {
    // A stream without a buffer is bad from the start. next() returns false for it as at the end
    // of the data, and read_failed() tells the two apart.
    std::istream broken(nullptr);
    LineSource source(broken);
    std::string_view line;
    EXPECT_FALSE(source.next(line));
    EXPECT_TRUE(source.read_failed());
}

}  // namespace

}  // namespace media
