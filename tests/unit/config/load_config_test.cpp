/*
 * Runs configuration texts through the loader and compares the returned flag, the ids and names
 * left in the table, and the formatted log. One table and logger can serve several loads in a
 * test, so entries and log lines add up across them. The table is also checked after failed loads,
 * because records stored before a bad line stay. Where the stream's state or position matters, a
 * test hands load_config its own stream.
 */
#include "tests/unit/config/config_fixtures.h"

#include "tests/unit/support/capturing_logger.h"

#include <gtest/gtest.h>

#include <cmath>

namespace media {

namespace {

class LoadConfigFixture : public testing::TestWithParam<ConfigFixture> {};

TEST_P(LoadConfigFixture, ResultTableAndLog) {
    const ConfigFixture& f = GetParam();
    GateTable table;
    CapturingLogger logger;
    EXPECT_EQ(load_text(f.text, table, logger), f.loads);
    EXPECT_EQ(walk(table), f.table);
    EXPECT_EQ(logger.formatted(), f.log);
    EXPECT_TRUE(logger.scopes.empty()) << "the loader leaves its scope on every way out";
}

INSTANTIATE_TEST_SUITE_P(LoadConfig, LoadConfigFixture, testing::ValuesIn(config_fixtures),
                         [](const testing::TestParamInfo<ConfigFixture>& param_info) {
                             return fixture_name(param_info.param);
                         });

TEST(LoadConfig, StoresEveryColumnOfTheRecord) {
    GateTable table;
    // The thirteen columns are the id, the name and the fields in the order checked below, except
    // valid, which has no column. The name keeps its spaces, and -1e2 reads as -100.
    ASSERT_TRUE(load_text("fb\n7, nv ,11,3,9,2,3,8,0.5,-1e2,-4,5,6\n", table, null_logger()));
    const GateEntry* e = table.find(7);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, " nv ");
    EXPECT_EQ(e->valid, 1);
    EXPECT_EQ(e->data_type, 11);
    EXPECT_EQ(e->offset, 3u);
    EXPECT_EQ(e->length, 9u);
    EXPECT_EQ(e->bit_offset, 2u);
    EXPECT_EQ(e->bit_count, 3u);
    EXPECT_EQ(e->aux_unsigned, 8u);
    EXPECT_EQ(e->aux_real1, 0.5f);
    EXPECT_EQ(e->aux_real2, -100.0f);
    EXPECT_EQ(e->aux_int1, -4);
    EXPECT_EQ(e->aux_int2, 5);
    EXPECT_EQ(e->aux_int3, 6);
}

// The loader gives the table room twice, after the first records and after more of them: files of
// every length about those points, with ids descending and repeated, load every record.
TEST(LoadConfig, LoadsEveryRecordAboutTheRoomTakenForTheFile) {
    for (unsigned count : {31u, 32u, 33u, 1023u, 1024u, 1025u, 3000u}) {
        for (bool descending : {false, true}) {
            std::string text = "fb\n";
            IdNames expected;
            for (unsigned i = 1; i <= count; ++i) {
                // Descending with a count of 31 runs from id 31 to 1. In both directions four
                // records are repeated, so 35 records must give 31 entries, walked in ascending
                // order.
                const unsigned id = descending ? count + 1 - i : i;
                text += rec(std::to_string(id), "n" + std::to_string(id));
                // A second record of an id changes nothing.
                if (i % 7 == 0) text += rec(std::to_string(id), "again");
            }
            for (unsigned id = 1; id <= count; ++id) expected.emplace_back(id, "n" + std::to_string(id));
            GateTable table;
            ASSERT_TRUE(load_text(text, table, null_logger())) << count;
            EXPECT_EQ(walk(table), expected) << count << (descending ? " descending" : " ascending");
        }
    }
}

TEST(LoadConfig, ReloadAddsOnlyNewIds) {
    GateTable table;
    CapturingLogger logger;
    ASSERT_TRUE(load_text("fb\n" + rec("7", "old") + rec("8", "gone"), table, logger));
    ASSERT_TRUE(load_text("fb\n" + rec("7", "new") + rec("9", "added"), table, logger));
    const IdNames expected = {{7, "old"}, {8, "gone"}, {9, "added"}};
    EXPECT_EQ(walk(table), expected);
    // The second load reports two records though only id 9 is new.
    const std::vector<std::string> log = {loaded(2), loaded(2)};
    EXPECT_EQ(logger.formatted(), log);
}

TEST(LoadConfig, FailedReloadKeepsWhatWasThere) {
    GateTable table;
    CapturingLogger logger;
    ASSERT_TRUE(load_text("fb\n" + rec("1", "a"), table, logger));
    // The blank line ends this load with false: id 2 is already stored, id 3 is not reached, and
    // nothing is logged. The next text has no records, which also fails but logs a count of zero.
    EXPECT_FALSE(load_text("fb\n" + rec("2", "b") + "\n" + rec("3", "c"), table, logger));
    EXPECT_FALSE(load_text("fb\n", table, logger));
    const IdNames expected = {{1, "a"}, {2, "b"}};
    EXPECT_EQ(walk(table), expected);
    const std::vector<std::string> log = {loaded(1), loaded(0)};
    EXPECT_EQ(logger.formatted(), log);
}

TEST(LoadConfig, StreamAlreadyAtItsEnd) {
    std::istringstream in("");
    // Reading from the empty stream sets its end and fail flags before the loader sees it.
    in.get();
    GateTable table;
    CapturingLogger logger;
    EXPECT_FALSE(load_config(in, table, logger));
    const std::vector<std::string> log = {loaded(0)};
    EXPECT_EQ(logger.formatted(), log);
}

TEST(LoadConfig, StopsReadingAtTheBadLine) {
    std::istringstream in(rec("1", "a") + "1 ,b\n" + rec("2", "c"));
    GateTable table;
    EXPECT_FALSE(load_config(in, table, null_logger()));
    std::string rest;
    std::getline(in, rest);
    // The whole next record must still be there, so the loader may consume the bad line but
    // nothing after it.
    EXPECT_EQ(rest, rec("2", "c", ""));
}

}  // namespace

}  // namespace media
