/*
 * Checks how one line of 13 comma-separated columns becomes a GateRecord, or which fault, column
 * and position a refused line reports. Two tables drive the parameterised tests: good lines with
 * their stored values, bad lines with the place where parsing stopped. Further tests cover long
 * names and a record object used for line after line. Two randomised tests compare a quick reading
 * with a reference, parse_usual_record with parse_gate_record_by_columns and short reals with
 * std::from_chars, and use fixed seeds so that a failing text comes up again.
 */
#include "config/gate_record.h"
#include "fuzz/same_gate_entry.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace media {

using namespace std::string_view_literals;

namespace {

// The members follow the column order, 1 to 13, so a row reads like its line. The line is a
// string_view because some rows hold a NUL; only the sv suffix keeps what comes after it, as a
// plain literal converts up to its first NUL.
struct GoodLine {
    std::string_view line;
    std::uint32_t id;
    std::string_view name;
    std::int32_t data_type;
    std::uint32_t offset, length, bit_offset, bit_count, aux_unsigned;
    float aux_real1, aux_real2;
    std::int32_t aux_int1, aux_int2, aux_int3;
};

// Examples of the unsigned rule: -1 is stored as 4294967295 and -4294967295 as 2^32 - 4294967295 =
// 1. A real that underflows keeps its sign, so -1e-99999999999 gives -0.0f.
const GoodLine good_lines[] = {
    {"7,nv,11,3,0,2,3,0,0.5,-1e2,0,0,0", 7, "nv", 11, 3, 0, 2, 3, 0, 0.5f, -100.0f, 0, 0, 0},
    // White space of every kind before numbers; the name keeps its blanks.
    {" \t7, nv ,\t13,\v4,\f+0,\r0, 0,  0, 1.,.5,-0,+5,-2147483648", 7, " nv ", 13, 4, 0, 0, 0, 0, 1.0f, 0.5f, 0, 5,
     INT32_MIN},
    // A minus sign in an unsigned column negates modulo 2^32.
    {"-1,x,1,-1,-4294967295,-0,0,0,0,0,0,0,0", 4294967295u, "x", 1, 4294967295u, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {"+0,x,2147483647,4294967295,0,0,0,4294967295,3.4028235e38,-1e-45,2147483647,-2147483648,1", 0, "x", INT32_MAX,
     UINT32_MAX, 0, 0, 0, UINT32_MAX, 3.4028235e38f, -1e-45f, INT32_MAX, INT32_MIN, 1},
    {"0000000000000000000012,x,-000,0,0,0,0,0,1E+2,-1.5e-3,0,0,0", 12, "x", 0, 0, 0, 0, 0, 0, 100.0f, -0.0015f, 0, 0,
     0},
    // Too small for a float reads as zero; whatever follows column 13 is ignored.
    {"1,x,1,1,1,1,1,1,1e-60,-1e-99999999999,1,1,13abc,def", 1, "x", 1, 1, 1, 1, 1, 1, 0, -0.0f, 1, 1, 13},
    {"1,x,1,1,1,1,1,1,0,0,1,1,13 ,,,", 1, "x", 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 13},
    {"1,x,1,1,1,1,1,1,0,0,1,1,13\0 junk"sv, 1, "x", 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 13},
    // A NUL ends the name; its comma is the next one of the whole line.
    {"1,a\0b,0,0,1,0,0,0,0,0,0,0,0"sv, 1, "a", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {"5, \0,1,1,1,1,1,1,1,1,1,1,1"sv, 5, " ", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {"2,nv\0\0x\0,3,1,1,1,1,1,1,1,1,1,1"sv, 2, "nv", 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    // Any byte but a comma belongs to the name, a CR or Ctrl-Z included.
    {"1,a;b\r\x1a\xe9,1,1,1,1,1,1,0,0,1,1,1", 1, "a;b\r\x1a\xe9", 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1},
};

class GoodLineTest : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodLineTest, StoresEveryColumn) {
    const GoodLine& g = GetParam();
    const GateRecord r = parse_gate_record(g.line);
    // Stops at a refused line, where the comparisons below would only add noise, and shows where
    // parsing gave up.
    ASSERT_TRUE(r.ok) << "column " << r.column << " position " << r.position;
    EXPECT_EQ(r.fault, RecordFault::none);
    EXPECT_EQ(r.id, g.id);
    EXPECT_EQ(r.entry.name, g.name);
    EXPECT_FALSE(r.name_truncated);
    EXPECT_EQ(r.entry.valid, 1);
    EXPECT_EQ(r.entry.data_type, g.data_type);
    EXPECT_EQ(r.entry.offset, g.offset);
    EXPECT_EQ(r.entry.length, g.length);
    EXPECT_EQ(r.entry.bit_offset, g.bit_offset);
    EXPECT_EQ(r.entry.bit_count, g.bit_count);
    EXPECT_EQ(r.entry.aux_unsigned, g.aux_unsigned);
    EXPECT_EQ(r.entry.aux_real1, g.aux_real1);
    // 0.0f and -0.0f compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(r.entry.aux_real1), std::signbit(g.aux_real1));
    EXPECT_EQ(r.entry.aux_real2, g.aux_real2);
    EXPECT_EQ(std::signbit(r.entry.aux_real2), std::signbit(g.aux_real2));
    EXPECT_EQ(r.entry.aux_int1, g.aux_int1);
    EXPECT_EQ(r.entry.aux_int2, g.aux_int2);
    EXPECT_EQ(r.entry.aux_int3, g.aux_int3);
}

INSTANTIATE_TEST_SUITE_P(GateRecord, GoodLineTest, testing::ValuesIn(good_lines));

// Columns count from 1, positions from 0 in bytes. A bad or too large number is placed at its
// first character after leading blanks: in "5,a, -2147483649" that is 5, the minus sign. A missing
// column is placed where the text ends, so "5" alone gives column 2, position 1.
struct BadLine {
    std::string_view line;
    RecordFault fault;
    int column;
    std::size_t position;
};

constexpr auto too_few = RecordFault::too_few_columns;
constexpr auto bad_number = RecordFault::bad_number;
constexpr auto range = RecordFault::number_out_of_range;
constexpr auto blank = RecordFault::blank_before_comma;
constexpr auto comma = RecordFault::missing_comma;

// An integer stops at the first character that cannot belong to it, so "1.5" in column 3 reads as
// 1 and then lacks a comma at the point, position 5. In a real, an exponent without digits spoils
// the number itself: "1e" in column 9 is a bad number at 16. A blank after a number counts as
// blank_before_comma if a comma follows it; with a NUL there instead, the fault is missing_comma.
const BadLine bad_lines[] = {
    {"", too_few, 1, 0},
    {"   \t", too_few, 1, 4},
    {"x,a,1,1,1,1,1,1,1,1,1,1,1", bad_number, 1, 0},
    {"- 5,a,1,1,1,1,1,1,1,1,1,1,1", bad_number, 1, 0},
    {"5 ,a,1,1,1,1,1,1,1,1,1,1,1", blank, 1, 1},
    {"5;a,1,1,1,1,1,1,1,1,1,1,1", comma, 1, 1},
    {"5", too_few, 2, 1},
    {"5,", RecordFault::empty_name, 2, 2},
    {"5,,1,1,1,1,1,1,1,1,1,1,1", RecordFault::empty_name, 2, 2},
    {"5,a", too_few, 3, 3},
    {"5,a,1,1,1,1,1,1,1,1,1,1", too_few, 13, 23},
    {"5,a,1,1,1,1,1,1,1,1,1,1, ", too_few, 13, 25},
    {"5,a,1 ,1,1,1,1,1,1,1,1,1,1", blank, 3, 5},
    {"5,a,1,1,1,1,1,1,1,1,1,1\t,1", blank, 12, 23},
    {"5,a,+,1,1,1,1,1,1,1,1,1,1", bad_number, 3, 4},
    {"5,a,1.5,1,1,1,1,1,1,1,1,1,1", comma, 3, 5},
    {"5,a,0x10,1,1,1,1,1,1,1,1,1,1", comma, 3, 5},
    // Magnitudes beyond 32 bits, also far beyond 64 bits.
    {"4294967296,a,1,1,1,1,1,1,1,1,1,1,1", range, 1, 0},
    {"-4294967296,a,1,1,1,1,1,1,1,1,1,1,1", range, 1, 0},
    {"99999999999999999999999,a,1,1,1,1,1,1,1,1,1,1,1", range, 1, 0},
    {"5,a,2147483648,1,1,1,1,1,1,1,1,1,1", range, 3, 4},
    {"5,a, -2147483649,1,1,1,1,1,1,1,1,1,1", range, 3, 5},
    {"5,a,1,4294967296,1,1,1,1,1,1,1,1,1", range, 4, 6},
    {"5,a,1,1,1,1,1,1,1,1,1,1,2147483648", range, 13, 24},
    // Reals: the plain decimal form only, and within a float.
    {"5,a,1,1,1,1,1,1,inf,1,1,1,1", bad_number, 9, 16},
    {"5,a,1,1,1,1,1,1,1,nan,1,1,1", bad_number, 10, 18},
    {"5,a,1,1,1,1,1,1,0x1p3,1,1,1,1", comma, 9, 17},
    {"5,a,1,1,1,1,1,1,.,1,1,1,1", bad_number, 9, 16},
    {"5,a,1,1,1,1,1,1,-,1,1,1,1", bad_number, 9, 16},
    {"5,a,1,1,1,1,1,1,1e,1,1,1,1", bad_number, 9, 16},
    {"5,a,1,1,1,1,1,1,1e+,1,1,1,1", bad_number, 9, 16},
    {"5,a,1,1,1,1,1,1,1e39,1,1,1,1", range, 9, 16},
    {"5,a,1,1,1,1,1,1,0,-3.5e38,1,1,1", range, 10, 18},
    {"5,a,1,1,1,1,1,1,1.5.,1,1,1,1", comma, 9, 19},
    // The numbers are a C string: a NUL ends them.
    {"5,a\0b"sv, too_few, 3, 5},
    {"5,a\0b,c,1,1,1,1,1,1,1,1,1,1"sv, bad_number, 3, 6},
    {"5,a\0b,1,1\0,1,1,1,1,1,1,1,1,1"sv, too_few, 5, 9},
    {"5,a,1,1\0,1,1,1,1,1,1,1,1,1"sv, too_few, 5, 7},
    {"\0"sv, too_few, 1, 0},
    // ... wherever a number, a comma or the name would end.
    {"5\0,a,1,1,1,1,1,1,1,1,1,1,1"sv, too_few, 2, 1},
    {"  \0,a,1,1,1,1,1,1,1,1,1,1,1"sv, too_few, 1, 2},
    {"-\0,a,1,1,1,1,1,1,1,1,1,1,1"sv, bad_number, 1, 0},
    {"99999999999\0,a,1,1,1,1,1,1,1,1,1,1,1"sv, range, 1, 0},
    {"5,\0a,1,1,1,1,1,1,1,1,1,1,1"sv, RecordFault::empty_name, 2, 2},
    {"5,a,1 \0,1,1,1,1,1,1,1,1,1"sv, comma, 3, 5},
    {"5,a,1,1,1,1,1,1,0.5\0,1,1,1,1"sv, too_few, 10, 19},
    {"5,a,1,1,1,1,1,1,2.5e3\0,1,1,1,1"sv, too_few, 10, 21},
    {"5,a,1,1,1,1,1,1,1e\0,1,1,1,1"sv, bad_number, 9, 16},
    {"5,a,1,1,1,1,1,1,-\0,1,1,1,1"sv, bad_number, 9, 16},
    {"5,a,1,1,1,1,1,1,1,1,1,1,\0"sv, too_few, 13, 24},
    {"5,a,1,1,1,1,1,1,1,1,1,1, \0 7"sv, too_few, 13, 25},
};

class BadLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(BadLineTest, NamesFaultColumnAndPosition) {
    const BadLine& b = GetParam();
    const GateRecord r = parse_gate_record(b.line);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, b.fault);
    EXPECT_EQ(r.column, b.column);
    EXPECT_EQ(r.position, b.position);
}

INSTANTIATE_TEST_SUITE_P(GateRecord, BadLineTest, testing::ValuesIn(bad_lines));

// Columns 3 to 13 hold 1 to 11, all different, so a shift by one column would show.
std::string record_with_name(const std::string& name) { return "1," + name + ",1,2,3,4,5,6,7,8,9,10,11"; }

TEST(GateRecordName, LongNameIsCutAndColumnsAfterItStillFound) {
    // The limit lies between 255, kept whole, and 256, cut by one character.
    const struct {
        std::size_t length;
        bool truncated;
    } cases[] = {{1, false}, {255, false}, {256, true}, {300, true}, {5000, true}};
    for (const auto& c : cases) {
        const GateRecord r = parse_gate_record(record_with_name(std::string(c.length, 'n')));
        ASSERT_TRUE(r.ok) << c.length;
        EXPECT_EQ(r.entry.name, std::string(std::min<std::size_t>(c.length, gate_name_max), 'n'));
        EXPECT_EQ(r.name_truncated, c.truncated) << c.length;
        // Column 3 starts after the comma of the uncut name; reading on from the cut would meet
        // more n's here.
        EXPECT_EQ(r.entry.data_type, 1);
        EXPECT_EQ(r.entry.aux_int3, 11);
    }
}

TEST(GateRecordReuse, NothingOfTheLastLineSurvives) {
    GateRecord r;
    // Fills the fields and sets name_truncated, so that anything left over shows below.
    ASSERT_TRUE(parse_gate_record(record_with_name(std::string(300, 'n')), r));
    // Fails at column 4, after id 5, name a and data type 9 have gone by; none of them may show in
    // the record either.
    ASSERT_FALSE(parse_gate_record("5,a,9,1 ,1,1,1,1,1,1,1,1,1", r));
    EXPECT_EQ(r.id, 0u);
    EXPECT_EQ(r.entry.name, "");
    EXPECT_EQ(r.entry.data_type, 0);
    EXPECT_EQ(r.entry.offset, 0u);
    EXPECT_EQ(r.entry.length, 0u);
    EXPECT_EQ(r.entry.aux_int3, 0);
    EXPECT_FALSE(r.name_truncated);
    EXPECT_EQ(r.entry.valid, 0);
    // Success after a failure must also clear fault, column and position, not just set ok.
    ASSERT_TRUE(parse_gate_record("6,b,1,2,3,4,5,6,7,8,9,10,11", r));
    EXPECT_EQ(r.fault, RecordFault::none);
    EXPECT_EQ(r.column, 0);
    EXPECT_EQ(r.position, 0u);
    EXPECT_EQ(r.id, 6u);
    EXPECT_EQ(r.entry.name, "b");
    EXPECT_EQ(r.entry.valid, 1);
}

// Compares the fault details and the end position too, not only the values, so two refusals match
// only if they agree on the place.
bool same_record(const GateRecord& a, const GateRecord& b) {
    return a.ok == b.ok && a.fault == b.fault && a.column == b.column && a.position == b.position && a.end == b.end &&
           a.id == b.id && a.name_truncated == b.name_truncated && same_gate_entry(a.entry, b.entry);
}

// The one-pass reading of the usual record against the column-by-column one, on records built of
// usual and unusual column texts and then edited at random: where the one pass accepts a line, the
// other gives the very same record; the loader's parser gives what the column reading gives on
// every line, and a refused line leaves the one pass's record untouched.
TEST(GateRecordUsualForm, ReadsWhatTheColumnReadingReads) {
    // After column 1 the first four are drawn 15 times in 16 and all sixteen otherwise, so the
    // order matters: a text moved to the front becomes a common one. The picks below use the sizes
    // 4, 16 and 7 as plain numbers, which must match these lists.
    const char* const integers[] = {"0",  "7",  "16", "-1",  "123456789", "1234567890", "4294967295", "4294967296",
                                    "-0", "+5", " 5", "007", "999999999", "-999999999", "2147483648", "-2147483648"};
    const char* const reals[] = {"0",   "0.5",     "-100",   "1.",   ".5", "-.25",      "1234567",  "12345678",
                                 "1e3", "-1.5e-3", "3.4e39", "1..2", "-",  "0.0000001", "9999.999", " 1"};
    const std::string names[] = {
        "nvoGate0000001", "a", " nv ", "x", std::string(gate_name_max, 'n'), std::string(gate_name_max + 1, 'n'), ""};
    // Holds a NUL in the middle; the draw below leaves out only the closing one. The x after \x1a
    // is no hex digit, so the escape ends before it.
    const char edits[] = "0123456789-+.,e \t\0\r\x1ax";
    std::mt19937 random(20);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    GateRecord usual;
    GateRecord columns;
    GateRecord loader;
    std::size_t accepted = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string line = integers[pick(4)] + std::string(",");
        line += names[pick(7)];
        for (int column = 3; column <= gate_record_columns; ++column) {
            line += ',';
            const bool usual_text = pick(16) != 0;
            line += column == 9 || column == 10 ? reals[usual_text ? pick(4) : pick(16)]
                                                : integers[usual_text ? pick(4) : pick(16)];
        }
        // One line in three gets text after column 13, which a reading has to ignore.
        if (pick(3) == 0) line += pick(2) ? ",1,x" : " tail";
        // Makes 0 to 3 edits and stops once the line is empty, since pick(0) would divide by zero.
        for (std::size_t edit = pick(4); edit > 0 && !line.empty(); --edit) {
            const std::size_t at = pick(line.size());
            const char c = edits[pick(sizeof edits - 1)];
            switch (pick(3)) {
            case 0: line[at] = c; break;
            // Inserts before an existing byte, so no edit appends to the line.
            case 1: line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), c); break;
            default: line.erase(at, 1); break;
            }
        }
        // Reset each round, since a refused line must leave the record as it was; the id 77 then
        // marks that no write happened. The other two records are carried over from line to line.
        usual = GateRecord();
        usual.id = 77;
        const bool one_pass = parse_usual_record(line, usual);
        parse_gate_record_by_columns(line, columns);
        parse_gate_record(line, loader);
        EXPECT_TRUE(same_record(loader, columns)) << testing::PrintToString(line);
        if (one_pass) {
            ++accepted;
            EXPECT_TRUE(same_record(usual, columns)) << testing::PrintToString(line);
        } else {
            EXPECT_EQ(usual.id, 77u) << testing::PrintToString(line);
            EXPECT_TRUE(usual.entry.name.empty()) << testing::PrintToString(line);
        }
    }
    // Both ways are met often: the table of texts is not all usual nor all unusual.
    EXPECT_GT(accepted, 20000u);
    // The bounds are 10 and 90 percent of the 200000 lines.
    EXPECT_LT(accepted, 180000u);
}

// The short decimals of the reals' quick reading (up to seven digits, a point anywhere among them
// or none, a minus sign or none) against the full conversion, bit for bit: the quick one must round
// exactly as it does. Random digits, so that every rounding direction and distance is met.
TEST(GateRecordReal, ShortDecimalsRoundAsTheFullConversion) {
    std::mt19937 random(9);
    GateRecord record;
    for (int round = 0; round < 1000000; ++round) {
        const int digits = 1 + static_cast<int>(random() % 7);
        // Ranges over 0 to digits + 1. With three digits, 0 gives ".123", 1 gives "1.23", 3 gives
        // "123." and 4 gives no point.
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2));  // digits + 1: no point
        std::string text = random() % 2 ? "-" : "";
        for (int i = 0; i < digits; ++i) {
            if (i == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        // The loop ends at digits - 1, so a trailing point is added here.
        if (point == digits) text += '.';
        float expected = 0;
        const auto converted = std::from_chars(text.data(), text.data() + text.size(), expected);
        // The reference must have used the whole text, otherwise expected would belong to a
        // shorter number.
        ASSERT_EQ(converted.ptr, text.data() + text.size()) << text;
        ASSERT_TRUE(parse_gate_record("1,x,1,1,1,1,1,1," + text + ",0,1,1,1", record)) << text;
        std::uint32_t got_bits = 0;
        std::uint32_t expected_bits = 0;
        // Compares bits because == would take "-0" and "0" for equal.
        std::memcpy(&got_bits, &record.entry.aux_real1, sizeof got_bits);
        std::memcpy(&expected_bits, &expected, sizeof expected_bits);
        ASSERT_EQ(got_bits, expected_bits) << text;
    }
}

TEST(GateColumnName, NamesEveryColumnByItsMeaning) {
    EXPECT_STREQ(gate_column_name(1), "gate id");
    EXPECT_STREQ(gate_column_name(2), "gate name");
    EXPECT_STREQ(gate_column_name(9), "auxiliary real 1");
    EXPECT_STREQ(gate_column_name(13), "auxiliary integer 3");
    // There is no column 14; a number past the last falls back to a plain word.
    EXPECT_STREQ(gate_column_name(14), "column");
}

}  // namespace

}  // namespace media
