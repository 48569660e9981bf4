#include "log/file_logger.h"
#include "log/formatted_line.h"
#include "tests/unit/log/log_test_support.h"

#include <cstring>

namespace media {

namespace {

// With max_size=1 the cap is 1048576 bytes as stored. A filler text brings the position to a
// chosen distance from the cap, then the same items follow in every case.
struct CapCase {
    const char* what;
    int filler_end;  // position right after the filler line part, relative to the cap
    bool end_filler_line;
    std::string tail;  // what the body holds after the filler
};

std::ostream& operator<<(std::ostream& out, const CapCase& c) { return out << c.what; }

const CapCase cap_cases[] = {
    {"item starting one byte below the cap is written whole", -1, false, "XY"},
    {"cap checked before each item, not per line", -3, false, "XYZ"},
    {"item starting at the cap is dropped, the line stays cut", 0, false, ""},
    {"newline that reaches the cap ends the log", 0, true, "\n"},
    {"line begun below the cap gets its prefix and first item", -1, true, "\ninfo:    S: XY"},
};

class LogCapTest : public InTempDirectory, public ::testing::WithParamInterface<CapCase> {};

TEST_P(LogCapTest, StopsAtTheCap) {
    const CapCase& c = GetParam();
    const std::size_t cap = 1048576;
    const std::size_t newline = stored("\n").size();
    const std::size_t opening = std::string("created: ").size() + 24 + newline;
    const std::string prefix = "info:    S: ";
    const std::size_t filler_end = static_cast<std::size_t>(static_cast<long long>(cap) + c.filler_end);
    const std::string filler(filler_end - opening - prefix.size() - (c.end_filler_line ? newline : 0), '.');

    write_file("_logger", "level=0\nmax_size=1\n");
    {
        FileLogger logger("media.log");
        logger.push_scope("S");
        logger.set_level(0) << filler;
        if (c.end_filler_line) logger << std::endl;
        logger << "XY"
               << "Z" << std::endl;
        logger.set_level(0) << "next" << std::endl;
    }
    EXPECT_TRUE(log_body_is(read_file("media.log"), prefix + filler + c.tail));
}

// A text far longer than the cap (a first line of "lwconfig.lwc" can be any length) is let
// through part by part: the log ends within one part past the cap, at a part's end.
TEST_F(InTempDirectory, LongItemOverrunsTheCapByOnePartAtMost) {
    const std::size_t cap = 1048576;
    const std::string prefix = "info:    S: ";
    const std::string long_text(3 * cap, 'n');
    write_file("_logger", "level=0\nmax_size=1\n");
    {
        FileLogger logger("media.log");
        logger.push_scope("S");
        logger.set_level(0) << "NLConfigLoad: loaded " << long_text << std::endl;
        logger.set_level(0) << "next" << std::endl;
    }
    const std::string log = read_file("media.log");
    const std::size_t body_start = log.find(prefix);
    const std::size_t body_end = log.rfind("closed: ");
    ASSERT_NE(body_start, std::string::npos);
    ASSERT_NE(body_end, std::string::npos);
    EXPECT_GE(body_end, cap);
    EXPECT_LT(body_end, cap + log_line_part_size);
    const std::size_t text_start = body_start + prefix.size() + std::string("NLConfigLoad: loaded ").size();
    EXPECT_EQ((body_end - text_start) % log_line_part_size, 0u);
    EXPECT_EQ(log.find_first_not_of('n', text_start), body_end);
}

INSTANTIATE_TEST_SUITE_P(Positions, LogCapTest, ::testing::ValuesIn(cap_cases),
                         [](const ::testing::TestParamInfo<CapCase>& param_info) {
                             return "case" + std::to_string(param_info.index);
                         });

}  // namespace

}  // namespace media

namespace media {

namespace {

// A whole line handed over at once meets the cap exactly as its items written one by one do:
// with the line starting at every distance from the cap that cuts it, at line start and inside
// a line, the log holds the same bytes either way.
TEST_F(InTempDirectory, WholeLineIsCutAtTheCapWhereItsItemsWouldBe) {
    const std::size_t cap = 1048576;
    const std::size_t opening = std::string("created: ").size() + 24 + stored("\n").size();
    FormattedLine line;
    line.base(16);
    line.text("NLGateRead: failed(");
    line.number(11u);
    line.text(")");
    line.base(10);
    line.number(-5);
    const auto log_with = [&](std::size_t before_cap, bool inside_a_line, bool whole) {
        write_file("_logger", "level=0\nmax_size=1\n");
        {
            FileLogger logger("media.log");
            logger.push_scope("Scope");
            const std::size_t prefix = std::string("info:    Scope: ").size();
            logger.set_level(0) << std::string(cap - before_cap - opening - prefix, '.');
            if (!inside_a_line) logger << std::endl;
            if (whole)
                logger.write_line(line);
            else
                logger.Logger::write_line(line);
            logger.set_level(0) << "next" << std::endl;
        }
        // The times of the opening and closing lines blanked, as two runs differ in them.
        std::string log = read_file("media.log");
        for (const char* frame : {"created: ", "closed: "}) {
            const std::size_t at = log.rfind(frame);
            if (at != std::string::npos) log.replace(at + std::strlen(frame), 24, 24, '-');
        }
        return log;
    };
    for (const bool inside_a_line : {false, true}) {
        for (std::size_t before_cap = 1; before_cap < 60; ++before_cap) {
            const std::size_t distance = before_cap + (inside_a_line ? 0 : stored("\n").size());
            ASSERT_EQ(log_with(distance, inside_a_line, true), log_with(distance, inside_a_line, false))
                << before_cap << " bytes before the cap" << (inside_a_line ? ", inside a line" : "");
        }
    }
}

}  // namespace

}  // namespace media
