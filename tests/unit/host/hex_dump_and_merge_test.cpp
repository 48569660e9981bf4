#include "host/hex_dump.h"
#include "host/item_merge.h"
#include "tests/unit/support/capturing_logger.h"

#include <gtest/gtest.h>

namespace media {

namespace {

TEST(HexDump, WritesLinesOfTheCountPerLineTheLastShorter) {
    CapturingLogger log;
    log.push_scope("s");
    const unsigned char bytes[] = {0x00, 0x0a, 0xff, 0x10, 0x7f};
    log.set_level(level_error);
    log_hex_dump(log, bytes, 5, 2);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"00 0a", "ff 10", "7f"}));
    EXPECT_EQ(log.lines[0].level, level_error);
}

TEST(HexDump, LeavesTheLoggerInDecimal) {
    CapturingLogger log;
    log.push_scope("s");
    const unsigned char bytes[] = {0xab};
    log_hex_dump(log, bytes, 1, 16);
    log << 11u << ' ' << 11 << std::endl;
    EXPECT_EQ(log.texts().back(), "11 11");
}

TEST(ReverseBits, MirrorsTheByte) {
    const std::pair<unsigned char, unsigned char> cases[] = {{0x00, 0x00}, {0xff, 0xff}, {0x01, 0x80}, {0x80, 0x01},
                                                             {0xe3, 0xc7}, {0x12, 0x48}, {0xfe, 0x7f}};
    for (const auto& c : cases) {
        unsigned char byte = c.first;
        reverse_bits(byte);
        EXPECT_EQ(byte, c.second) << "input " << int(c.first);
    }
}

}  // namespace

}  // namespace media
