#include "log/log_file_buffer.h"
#include "tests/unit/log/log_test_support.h"

#include <ostream>

namespace media {

namespace {

struct NewlineCase {
    bool crlf;
    std::string written;
    std::string stored;
};

class LogFileBufferTest : public InTempDirectory {};

TEST_F(LogFileBufferTest, StoresNewlinesAndCountsStoredBytes) {
    const NewlineCase cases[] = {
        {false, "a\nb\n", "a\nb\n"},        {true, "a\nb\n", "a\r\nb\r\n"},         {true, "\n\n", "\r\n\r\n"},
        {true, "no newline", "no newline"}, {true, "cr\r\nstays", "cr\r\r\nstays"},
    };
    for (const NewlineCase& c : cases) {
        {
            LogFileBuffer buffer(c.crlf);
            ASSERT_TRUE(buffer.open("out.log"));
            std::ostream out(&buffer);
            out << c.written.substr(0, 1);
            out.put(c.written[1]);
            out << c.written.substr(2);
            EXPECT_EQ(buffer.position(), c.stored.size()) << c.written;
        }
        EXPECT_EQ(read_file("out.log"), c.stored);
    }
}

TEST_F(LogFileBufferTest, WritesOnlyWhenFlushed) {
    LogFileBuffer buffer(false);
    ASSERT_TRUE(buffer.open("out.log"));
    std::ostream out(&buffer);
    out << "waiting";
    EXPECT_EQ(read_file("out.log"), "");
    out << std::flush;
    EXPECT_EQ(read_file("out.log"), "waiting");
    EXPECT_EQ(buffer.position(), 7u);
}

TEST_F(LogFileBufferTest, LongLineGoesOutWholeInParts) {
    const std::string line(200000, 'x');
    {
        LogFileBuffer buffer(true);
        ASSERT_TRUE(buffer.open("out.log"));
        std::ostream out(&buffer);
        out << line << '\n';
        EXPECT_EQ(buffer.position(), line.size() + 2);
    }
    EXPECT_EQ(read_file("out.log"), line + "\r\n");
}

TEST_F(LogFileBufferTest, LongLineHoldsNoMoreMemoryThanAShortOne) {
    // Newlines stored as CR LF are the worst case: every byte waits as two.
    for (const char fill : {'x', '\n'}) {
        LogFileBuffer buffer(true);
        ASSERT_TRUE(buffer.open("out.log"));
        std::ostream out(&buffer);
        out << std::string(64 * log_line_part_size, fill);
        EXPECT_LE(buffer.held_bytes(), 4 * log_line_part_size);
        out << std::flush;
        EXPECT_EQ(buffer.position(), (fill == '\n' ? 2 : 1) * 64 * log_line_part_size);
    }
}

TEST_F(LogFileBufferTest, CloseTellsWhetherEverythingReachedTheFile) {
    LogFileBuffer buffer(false);
    EXPECT_FALSE(buffer.close());
    ASSERT_TRUE(buffer.open("out.log"));
    std::ostream out(&buffer);
    out << "kept";
    EXPECT_TRUE(buffer.close());
    EXPECT_EQ(read_file("out.log"), "kept");
    EXPECT_FALSE(buffer.close());
#ifndef _WIN32
    // A device that takes no byte: the loss shows when the buffer is closed.
    ASSERT_TRUE(buffer.open("/dev/full"));
    out.clear();
    out << "lost";
    EXPECT_FALSE(buffer.close());
#endif
}

TEST_F(LogFileBufferTest, UnopenedBufferFailsTheStream) {
    LogFileBuffer buffer(false);
    std::ostream out(&buffer);
    out << "x";
    EXPECT_TRUE(out.bad());
    EXPECT_FALSE(buffer.open("no such directory/out.log"));
    out.clear();
    out << "x" << std::flush;
    EXPECT_TRUE(out.bad());
}

}  // namespace

}  // namespace media
