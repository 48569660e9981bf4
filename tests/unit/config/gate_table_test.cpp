#include "config_fixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

GateEntry item(std::int32_t data_type, std::uint32_t offset, std::uint32_t length = 0,
               std::uint32_t bit_offset = 0, std::uint32_t bit_count = 0) {
    GateEntry e;
    e.data_type = data_type;
    e.offset = offset;
    e.length = length;
    e.bit_offset = bit_offset;
    e.bit_count = bit_count;
    return e;
}

GateEntry named(const char* name) {
    GateEntry e;
    e.name = name;
    e.valid = 1;
    return e;
}

TEST(ItemFitsValue, LimitsOfEachDataType) {
    const struct {
        GateEntry entry;
        bool fits;
    } cases[] = {
        {item(11, 224, 0, 0, 8), true},
        {item(11, 225, 0, 0, 1), false},
        {item(11, 0, 0, 7, 1), true},
        {item(11, 0, 0, 7, 2), false},
        {item(11, 0, 0, 4294967295u, 2), false},  // the sum must not wrap round
        {item(11, 0, 500, 0, 0), true},           // length is not used by a bit field
        {item(13, 221), true},
        {item(13, 222), false},
        {item(13, 4294967294u), false},
        {item(1, 0, 225), true},
        {item(1, 1, 225), false},
        {item(1, 225, 0), true},
        {item(1, 4294967295u, 2), false},
        {item(-5, 200, 26), false},
        {item(0, 200, 25, 9, 9), true},  // bits are not used by a byte range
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
    EXPECT_EQ(table.find(0), nullptr);
    EXPECT_EQ(table.find(4294967295u), nullptr);
    EXPECT_TRUE(walk(table).empty());
}

TEST(GateTable, FirstEntryOfAnIdStays) {
    GateTable table;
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
    for (std::uint32_t id : {5u, 4294967295u, 0u, 3u, 7u, 6u, 4294967295u, 0u}) {
        table.insert_if_absent(id, named(std::to_string(id).c_str()));
    }
    const IdNames expected = {
        {0, "0"}, {3, "3"}, {5, "5"}, {6, "6"}, {7, "7"}, {4294967295u, "4294967295"}};
    EXPECT_EQ(walk(table), expected);
}

TEST(GateTable, FindsOnlyExactIds) {
    GateTable table;
    table.insert_if_absent(3, named("three"));
    table.insert_if_absent(7, named("seven"));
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

}  // namespace
