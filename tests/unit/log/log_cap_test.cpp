#include "log/file_logger.h"
#include "tests/unit/log/log_test_support.h"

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
