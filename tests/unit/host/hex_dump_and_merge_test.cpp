/*
 * Tests log_hex_dump through the lines a capturing logger collects, and reverse_bits through pairs
 * of input and expected output.
 */
#include "host/hex_dump.h"
#include "host/item_merge.h"
#include "tests/unit/support/capturing_logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace media {

namespace {

TEST(HexDump, WritesLinesOfTheCountPerLineTheLastShorter) {
    CapturingLogger log;
    log.push_scope("s");
    const unsigned char bytes[] = {0x00, 0x0a, 0xff, 0x10, 0x7f};
    // Set before the dump, because the dump's lines are expected to carry the level already in
    // force.
    log.set_level(level_error);
    log_hex_dump(log, bytes, 5, 2);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"00 0a", "ff 10", "7f"}));
    EXPECT_EQ(log.lines[0].level, level_error);
}

// Every byte value, in lines that fit a formatted line and in one too long for it (sent in
// pieces), against the plain two-digit form of each byte.
TEST(HexDump, WritesEveryByteAsTwoLowercaseDigits) {
    unsigned char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(i);
    // The counts cover even and uneven splits: 7 gives 36 full lines and a last one of 4 bytes,
    // while 256 gives a single line of 767 characters.
    for (const std::size_t per_line : {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{256}}) {
        std::vector<std::string> expected;
        for (std::size_t start = 0; start < 256; start += per_line) {
            std::string line;
            for (std::size_t i = start; i < start + per_line && i < 256; ++i) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(bytes[i]));
                // The space goes before every byte except the first of a line, so no line ends in
                // a space.
                line += (i == start ? "" : " ") + std::string(digits);
            }
            expected.push_back(line);
        }
        CapturingLogger log;
        log.push_scope("s");
        log_hex_dump(log, bytes, 256, per_line);
        EXPECT_EQ(log.texts(), expected) << per_line << " bytes a line";
    }
}

TEST(HexDump, LeavesTheLoggerInDecimal) {
    CapturingLogger log;
    log.push_scope("s");
    const unsigned char bytes[] = {0xab};
    log_hex_dump(log, bytes, 1, 16);
    // If the dump left the stream in hexadecimal, both elevens would come out as "b".
    log << 11u << ' ' << 11 << std::endl;
    EXPECT_EQ(log.texts().back(), "11 11");
}

TEST(ReverseBits, MirrorsTheByte) {
    // 0xe3 is 11100011 and mirrors to 11000111, 0xc7; 0x12 is 00010010 and mirrors to 01001000,
    // 0x48.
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
