/*
 * Tests GateTable against expected contents or an ordered map, and item_fits_value against its
 * limits. Records enter by insert_if_absent, which tells at once whether the id was new, or by
 * append, whose records are put in order at the next lookup or walk; either way the first record
 * of an id must stay. In the larger tests entries are named after their insert position, so a walk
 * shows not just which ids are there but which record won. Those tests run through histories of
 * loads on one table and compare it with the map after each load.
 */
#include "tests/unit/config/config_fixtures.h"
#include "tests/unit/support/gate_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace media {

namespace {

// Only name and valid are set; the name tells later which insert an entry came from.
GateEntry named(const char* name) {
    GateEntry e;
    e.name = name;
    e.valid = 1;
    return e;
}

TEST(ItemFitsValue, LimitsOfEachDataType) {
    // The limits follow from a value of 225 bytes. Type 11 needs the byte at offset, so 224 is the
    // last, and bits within it: 7 + 1 fits, 7 + 2 does not. Type 13 needs four bytes, at most 221
    // to 224. The other types here, 0 and -5 included, need offset + length up to 225: 200 + 25
    // fits, 200 + 26 does not. In 32 bits 4294967295 + 2 would wrap to 1 and seem to fit.
    const struct {
        GateEntry entry;
        bool fits;
    } cases[] = {
        {gate_item("", 11, 224, 0, 0, 8), true},
        {gate_item("", 11, 225, 0, 0, 1), false},
        {gate_item("", 11, 0, 0, 7, 1), true},
        {gate_item("", 11, 0, 0, 7, 2), false},
        {gate_item("", 11, 0, 0, 4294967295u, 2), false},  // the sum must not wrap round
        {gate_item("", 11, 0, 500, 0, 0), true},           // length is not used by a bit field
        {gate_item("", 13, 221), true},
        {gate_item("", 13, 222), false},
        {gate_item("", 13, 4294967294u), false},
        {gate_item("", 1, 0, 225), true},
        {gate_item("", 1, 1, 225), false},
        {gate_item("", 1, 225, 0), true},
        {gate_item("", 1, 4294967295u, 2), false},
        {gate_item("", -5, 200, 26), false},
        {gate_item("", 0, 200, 25, 9, 9), true},  // bits are not used by a byte range
    };
    for (const auto& c : cases) {
        const GateEntry& e = c.entry;
        EXPECT_EQ(item_fits_value(e), c.fits) << "type " << e.data_type << " offset " << e.offset << " length "
                                              << e.length << " bits " << e.bit_offset << "+" << e.bit_count;
    }
}

TEST(GateTable, EmptyTableFindsNothing) {
    const GateTable table;
    EXPECT_TRUE(table.empty());
    // 0 and 4294967295 are the two ends of the id range and both valid ids, so neither can stand
    // for "not found".
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_EQ(table.find(4294967295u), nullptr);
    EXPECT_TRUE(walk(table).empty());
}

TEST(GateTable, FirstEntryOfAnIdStays) {
    GateTable table;
    // Tries a named entry, a temporary and a moved one; the two refused inserts return false and
    // must not touch the first.
    const GateEntry first = named("first");
    EXPECT_TRUE(table.insert_if_absent(7, first));
    EXPECT_FALSE(table.insert_if_absent(7, named("copy")));
    GateEntry moved = named("moved");
    EXPECT_FALSE(table.insert_if_absent(7, std::move(moved)));
    ASSERT_NE(table.find(7), nullptr);
    EXPECT_EQ(table.find(7)->name, "first");
    EXPECT_EQ(table.size(), 1u);
}

TEST(GateTable, WalksInUnsignedOrderWhateverTheInsertOrder) {
    GateTable table;
    // Eight inserts with two repeats leave six entries. Ordered as signed numbers, 4294967295
    // would be -1 and come before 0.
    for (std::uint32_t id : {5u, 4294967295u, 0u, 3u, 7u, 6u, 4294967295u, 0u}) {
        table.insert_if_absent(id, named(std::to_string(id).c_str()));
    }
    const IdNames expected = {{0, "0"}, {3, "3"}, {5, "5"}, {6, "6"}, {7, "7"}, {4294967295u, "4294967295"}};
    EXPECT_EQ(walk(table), expected);
}

TEST(GateTable, FindsOnlyExactIds) {
    GateTable table;
    table.insert_if_absent(3, named("three"));
    table.insert_if_absent(7, named("seven"));
    // 5 lies between the two ids, 8 above and 2 below them, so a search that settles for the
    // nearest id fails here.
    EXPECT_EQ(table.find(5), nullptr);
    EXPECT_EQ(table.find(8), nullptr);
    EXPECT_EQ(table.find(2), nullptr);
    ASSERT_NE(table.find(7), nullptr);
    EXPECT_EQ(table.find(7)->name, "seven");
}

TEST(GateTable, SameNameUnderTwoIdsIsTwoEntries) {
    GateTable table;
    GateEntry a = named("nv");
    a.offset = 0;
    GateEntry b = named("nv");
    b.offset = 4;
    table.insert_if_absent(2, b);
    table.insert_if_absent(1, a);
    const IdNames expected = {{1, "nv"}, {2, "nv"}};
    EXPECT_EQ(walk(table), expected);
    EXPECT_EQ(table.find(1)->offset, 0u);
    EXPECT_EQ(table.find(2)->offset, 4u);
}

// One by one: an id above the highest so far is added at the end and indexed alone, any other is
// merged in and the index built anew; what is inserted, found and walked must not depend on which.
TEST(GateTable, AscendingRunsMixedWithOutOfOrderIds) {
    // The names in walked show which insert won: in {9, 4, 4, 10, 4} id 4 keeps "1", its first
    // position, and 10 gets "3".
    const struct {
        const char* title;
        std::vector<std::uint32_t> inserts;  // each named after its position in this list
        IdNames walked;
    } cases[] = {
        {"ascending only", {1, 2, 9}, {{1, "0"}, {2, "1"}, {9, "2"}}},
        {"one id below the run", {5, 6, 7, 3}, {{3, "3"}, {5, "0"}, {6, "1"}, {7, "2"}}},
        {"out of order between two runs",
         {10, 20, 15, 30, 25, 40},
         {{10, "0"}, {15, "2"}, {20, "1"}, {25, "4"}, {30, "3"}, {40, "5"}}},
        {"descending", {3, 2, 1}, {{1, "2"}, {2, "1"}, {3, "0"}}},
        {"duplicate of an id in the run", {1, 5, 9, 5, 1, 9}, {{1, "0"}, {5, "1"}, {9, "2"}}},
        {"duplicate of an out-of-order id", {9, 4, 4, 10, 4}, {{4, "1"}, {9, "0"}, {10, "3"}}},
        {"0 and the largest id in the run",
         {0, 7, 4294967295u, 4294967295u, 0},
         {{0, "0"}, {7, "1"}, {4294967295u, "2"}}},
        {"0 out of order", {7, 0, 0, 8}, {{0, "1"}, {7, "0"}, {8, "3"}}},
        {"the largest id first, all else out of order",
         {4294967295u, 5, 0, 4294967294u, 4294967295u},
         {{0, "2"}, {5, "1"}, {4294967294u, "3"}, {4294967295u, "0"}}},
    };
    for (const auto& c : cases) {
        GateTable table;
        std::map<std::uint32_t, bool> seen;
        for (std::size_t i = 0; i < c.inserts.size(); ++i) {
            const std::uint32_t id = c.inserts[i];
            // emplace returns true just for the first sight of an id, which is the result the
            // insert must give.
            EXPECT_EQ(table.insert_if_absent(id, named(std::to_string(i).c_str())), seen.emplace(id, true).second)
                << c.title << ": insert #" << i << " of " << id;
        }
        EXPECT_EQ(walk(table), c.walked) << c.title;
        EXPECT_EQ(table.size(), c.walked.size()) << c.title;
        for (const auto& [id, name] : c.walked) {
            const GateEntry* found = table.find(id);
            ASSERT_NE(found, nullptr) << c.title << ": id " << id;
            EXPECT_EQ(found->name, name) << c.title << ": id " << id;
            // Neighbours may be in the table themselves, so they are checked against seen. The
            // guards here and below keep id - 1 and id + 1 from wrapping round at the ends of the
            // range.
            if (id > 0) {
                EXPECT_EQ(table.find(id - 1) != nullptr, seen.count(id - 1) > 0) << c.title << ": id " << id - 1;
            }
            if (id < 4294967295u) {
                EXPECT_EQ(table.find(id + 1) != nullptr, seen.count(id + 1) > 0) << c.title << ": id " << id + 1;
            }
        }
    }
}

// A load appends its records and the table settles them at the next lookup or walk: in one go they
// must come out as if each had been inserted into an ordered map on its own (the first of an id
// kept, an id already there keeping its entry), in the orders files come in, over reloads, with
// lookups between single inserts and with the index grown across its rebuilds.
TEST(GateTable, SettledAppendsAgreeWithInsertingOneByOne) {
    std::mt19937 random(7);
    // ids_from(0, 2000, 3) gives 0, 3, 6 up to 5997.
    const auto ids_from = [](std::uint32_t first, std::uint32_t count, std::uint32_t step) {
        std::vector<std::uint32_t> ids;
        for (std::uint32_t i = 0; i < count; ++i) ids.push_back(first + i * step);
        return ids;
    };
    std::vector<std::uint32_t> shuffled = ids_from(0, 2000, 3);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<std::uint32_t> mostly_ascending = ids_from(0, 2000, 3);
    // Swaps one neighbouring pair in every 50 ids, 40 pairs in all, starting with 0 and 3.
    for (std::size_t i = 0; i + 1 < mostly_ascending.size(); i += 50)
        std::swap(mostly_ascending[i], mostly_ascending[i + 1]);
    std::vector<std::uint32_t> with_repeats = mostly_ascending;
    // The 300 added ids are all there already, so the table still ends with 2000 entries.
    with_repeats.insert(with_repeats.end(), shuffled.begin(), shuffled.begin() + 300);
    std::vector<std::uint32_t> descending = ids_from(0, 500, 7);
    std::reverse(descending.begin(), descending.end());
    const std::vector<std::uint32_t> extremes = {4294967295u, 0, 4294967295u, 1, 0, 4294967294u};

    enum class Way { appended, one_by_one };
    struct Load {
        Way way;
        std::vector<std::uint32_t> ids;
    };
    // Example: the second load of "a reload above the highest id" brings 1990 to 2489, while the
    // first went to 1998 in steps of 2. The five ids 1990, 1992, 1994, 1996 and 1998 therefore
    // keep their records of load 0. In the reload among the ids, 1 to 1000 holds 500 even ids
    // already there and 500 new odd ones.
    const struct {
        const char* title;
        std::vector<Load> loads;
    } histories[] = {
        {"ascending", {{Way::appended, ids_from(0, 2000, 3)}}},
        {"shuffled", {{Way::appended, shuffled}}},
        {"mostly ascending", {{Way::appended, mostly_ascending}}},
        {"with repeats", {{Way::appended, with_repeats}}},
        {"descending", {{Way::appended, descending}}},
        {"0 and the largest ids", {{Way::appended, extremes}}},
        {"a reload above the highest id",
         {{Way::appended, ids_from(0, 1000, 2)}, {Way::appended, ids_from(1990, 500, 1)}}},
        {"a reload among the ids, changed records and new ones",
         {{Way::appended, ids_from(0, 1000, 2)}, {Way::appended, ids_from(1, 1000, 1)}}},
        {"a reload of a shuffled file", {{Way::appended, ids_from(0, 3000, 2)}, {Way::appended, shuffled}}},
        {"single inserts above the highest id, the index grown many times",
         {{Way::appended, ids_from(0, 10, 1)}, {Way::one_by_one, ids_from(10, 3000, 1)}}},
        {"single inserts everywhere", {{Way::appended, ids_from(0, 500, 4)}, {Way::one_by_one, shuffled}}},
    };
    for (const auto& history : histories) {
        GateTable table;
        std::map<std::uint32_t, std::string> expected;
        for (std::size_t load = 0; load < history.loads.size(); ++load) {
            const Load& l = history.loads[load];
            for (std::size_t i = 0; i < l.ids.size(); ++i) {
                // Load number and position: "1.0" is the first record of the second load, so a
                // wrong winner can be traced.
                const std::string name = std::to_string(load) + "." + std::to_string(i);
                const bool absent = expected.emplace(l.ids[i], name).second;
                if (l.way == Way::appended) {
                    table.append(l.ids[i], named(name.c_str()));
                } else {
                    ASSERT_EQ(table.insert_if_absent(l.ids[i], named(name.c_str())), absent)
                        << history.title << ": id " << l.ids[i];
                }
            }
            // After appends this walk is the first read, so it settles them; the lookups below
            // then work on the settled table.
            ASSERT_EQ(walk(table), IdNames(expected.begin(), expected.end())) << history.title << ", load " << load;
            // Steps through hits and the misses between them. Ids above 4000, up to 5998 in some
            // histories, are covered by the walk, and the three largest also by the loop below.
            for (std::uint32_t id = 0; id <= 4000; ++id) {
                const auto want = expected.find(id);
                const GateEntry* got = table.find(id);
                ASSERT_EQ(got != nullptr, want != expected.end()) << history.title << ": id " << id;
                if (got) {
                    EXPECT_EQ(got->name, want->second) << history.title << ": id " << id;
                }
            }
            for (std::uint32_t id : {4294967295u, 4294967294u, 4294967293u})
                EXPECT_EQ(table.find(id) != nullptr, expected.count(id) > 0) << history.title << ": id " << id;
        }
        EXPECT_EQ(table.size(), expected.size()) << history.title;
    }
}

// Ids in runs of consecutive numbers are found through the runs up to GateTable::max_id_runs of
// them and through the hash index beyond; the table must agree with an ordered map either way, and
// across loads that take it from one to the other, at every id in and around each run.
TEST(GateTable, IdRunsAgreeWithAnOrderedMap) {
    using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // first id, count
    // Each id is a run of its own, since the odd numbers between are missing: every_other(3) is 0,
    // 2, 4. The number of runs is thus chosen exactly.
    const auto every_other = [](std::size_t count) {
        Runs runs;
        for (std::uint32_t i = 0; i < count; ++i) runs.emplace_back(2 * i, 1);
        return runs;
    };
    const Runs blocks = {{100001, 1000}, {200001, 1000}, {300001, 1000}, {400001, 1000}};
    Runs many;
    // 200 runs of 1 to 5 ids, starting 10 apart, so that no two touch.
    for (std::uint32_t i = 0; i < 200; ++i) many.emplace_back(1000 + 10 * i, 1 + i % 5);
    const std::size_t limit = GateTable::max_id_runs;

    enum class Way { appended, shuffled, one_by_one };
    struct Load {
        Way way;
        Runs runs;
    };
    // How the runs change: 10 to 14 and then 15 to 19 join into one run, with 30 and 31 as a
    // second. In "a gap filled back to the limit", id 1 joins the runs 0 and 2 into 0 to 2, so
    // limit + 1 runs become limit. Adding 200 and 50 to 0 to 99 gives just one new id, as 50 is
    // there and keeps its first record.
    const struct {
        const char* title;
        std::vector<Load> loads;
    } histories[] = {
        {"one run", {{Way::appended, {{100001, 1000}}}}},
        {"one id", {{Way::appended, {{7, 1}}}}},
        {"four blocks", {{Way::appended, blocks}}},
        {"four blocks shuffled", {{Way::shuffled, blocks}}},
        {"runs of one id, as many as the runs index", {{Way::appended, every_other(limit)}}},
        {"one run more than the runs index", {{Way::appended, every_other(limit + 1)}}},
        {"many runs shuffled", {{Way::shuffled, many}}},
        {"0 and the largest ids", {{Way::appended, {{0, 3}, {4294967293u, 3}}}}},
        {"the largest id alone", {{Way::appended, {{4294967295u, 1}}}}},
        {"0 alone", {{Way::appended, {{0, 1}}}}},
        {"a run up to the largest id", {{Way::shuffled, {{4294967280u, 16}}}}},
        {"a run extended by a load above", {{Way::appended, {{10, 5}}}, {Way::appended, {{15, 5}, {30, 2}}}}},
        {"a load above past the limit", {{Way::appended, every_other(limit)}, {Way::appended, {{1000, 1}}}}},
        {"a gap filled back to the limit", {{Way::appended, every_other(limit + 1)}, {Way::shuffled, {{1, 1}}}}},
        {"a reload that splits a run", {{Way::appended, {{0, 100}}}, {Way::shuffled, {{200, 1}, {50, 1}}}}},
        {"single inserts past the limit", {{Way::one_by_one, every_other(limit + 4)}}},
        {"single inserts into four blocks", {{Way::appended, blocks}, {Way::one_by_one, {{150000, 3}, {500000, 2}}}}},
    };
    std::mt19937 random(11);
    for (const auto& history : histories) {
        GateTable table;
        std::map<std::uint32_t, std::string> expected;
        // Kept over all loads of a history, so ids of earlier loads are looked up again after
        // later ones.
        std::vector<std::uint32_t> probes = {0, 1, 2, 4294967294u, 4294967295u};
        for (std::size_t load = 0; load < history.loads.size(); ++load) {
            const Load& l = history.loads[load];
            std::vector<std::uint32_t> ids;
            for (const auto& [first, count] : l.runs) {
                for (std::uint32_t i = 0; i < count; ++i) ids.push_back(first + i);
                // Probes just outside, at the ends and in the middle of the run. The sums may wrap
                // round: first - 1 is 4294967295 for a run from 0, and 4294967293 + 3 is 0. Both
                // are still ids to look up, and the map gives the right answer for them.
                probes.insert(probes.end(), {first - 1, first, first + count / 2, first + count - 1, first + count});
            }
            if (l.way == Way::shuffled) std::shuffle(ids.begin(), ids.end(), random);
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const std::string name = std::to_string(load) + "." + std::to_string(i);
                const bool absent = expected.emplace(ids[i], name).second;
                if (l.way == Way::one_by_one) {
                    ASSERT_EQ(table.insert_if_absent(ids[i], named(name.c_str())), absent)
                        << history.title << ": id " << ids[i];
                } else {
                    table.append(ids[i], named(name.c_str()));
                }
            }
            ASSERT_EQ(walk(table), IdNames(expected.begin(), expected.end())) << history.title << ", load " << load;
            for (std::uint32_t id : probes) {
                const auto want = expected.find(id);
                const GateEntry* got = table.find(id);
                ASSERT_EQ(got != nullptr, want != expected.end())
                    << history.title << ", load " << load << ": id " << id;
                if (got) {
                    EXPECT_EQ(got->name, want->second) << history.title << ", load " << load << ": id " << id;
                    // Compares addresses, not text: name_at must point at the name stored in the
                    // entry itself.
                    EXPECT_EQ(table.name_at(table.position(id)), got->name.c_str())
                        << history.title << ", load " << load << ": id " << id;
                } else {
                    EXPECT_EQ(table.position(id), GateTable::absent)
                        << history.title << ", load " << load << ": id " << id;
                }
            }
        }
    }
}

// A moved table keeps its entries and their names where they are; the table moved from is empty,
// whichever index it had.
TEST(GateTable, MoveTakesTheEntriesAndLeavesAnEmptyTable) {
    // Step 1 gives ids 10 to 109 in one run, step 3 gives 100 runs of one id each, 10 to 307.
    for (const std::uint32_t step : {1u, 3u}) {  // one run; more runs than the runs index takes
        GateTable from;
        for (std::uint32_t i = 0; i < 100; ++i) from.append(10 + i * step, named(std::to_string(i).c_str()));
        // The lookup settles the appended records before the move, so a table with a built index
        // is what gets moved.
        ASSERT_NE(from.find(10), nullptr);
        const GateTable to(std::move(from));
        for (std::uint32_t i = 0; i < 100; ++i) {
            const std::size_t at = to.position(10 + i * step);
            ASSERT_NE(at, GateTable::absent) << "step " << step << ", id " << 10 + i * step;
            EXPECT_STREQ(to.name_at(at), std::to_string(i).c_str()) << "step " << step;
            EXPECT_EQ(to.name_at(at), to.entry_at(at).name.c_str()) << "step " << step;
        }
        // The moved-from table is used on purpose: it must answer as an empty one, not point at
        // entries it gave away.
        EXPECT_EQ(from.position(10), GateTable::absent) << "step " << step;  // NOLINT(bugprone-use-after-move)
        EXPECT_TRUE(from.empty()) << "step " << step;
    }
}

// An appended record keeps nothing of the caller's: its name is its own copy.
TEST(GateTable, AppendCopiesTheRecord) {
    GateTable table;
    GateEntry record = named(std::string(40, 'n').c_str());
    table.append(3, record);
    // Changed before the first lookup, so the settling too must work from the table's own copy.
    record.name = "reused for the next line";
    const GateEntry* found = table.find(3);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, std::string(40, 'n'));
}

}  // namespace

}  // namespace media
