#include "tests/unit/support/gate_item.h"
#include "tools/mediahost/host_command.h"
#include "tools/mediahost/request_image.h"

#include <gtest/gtest.h>

namespace media {

namespace {

std::vector<HostCommand> parsed(const std::string& line, std::string* error = nullptr) {
    std::vector<HostCommand> commands;
    std::string why;
    const bool good = parse_commands(split_words(line), commands, why);
    if (error) *error = good ? "" : why;
    return commands;
}

TEST(MediahostCommands, BeginAtACommandNameOrAfterASemicolon) {
    const char* const lines[] = {"start read 7 write 7 5 --second-half stop",
                                 "start; read 7;write 7 5 --second-half ; stop",
                                 "  start\tread 7 write 7 5 --second-half stop # and a comment"};
    for (const char* line : lines) {
        const std::vector<HostCommand> commands = parsed(line);
        ASSERT_EQ(commands.size(), 4u) << line;
        EXPECT_EQ(commands[0].kind, CommandKind::start);
        EXPECT_EQ(commands[1].kind, CommandKind::read);
        EXPECT_EQ(commands[1].ids, std::vector<std::uint32_t>{7});
        EXPECT_EQ(commands[2].kind, CommandKind::write);
        EXPECT_EQ(commands[2].value, "5");
        EXPECT_TRUE(commands[2].second_half);
        EXPECT_EQ(commands[2].text, "write 7 5 --second-half");
        EXPECT_EQ(commands[3].kind, CommandKind::stop);
    }
}

TEST(MediahostCommands, TakeIdsInDecimalOrHexAndBufferSizes) {
    const std::vector<HostCommand> commands =
        parsed("read 4294967295 read 0x10 raw 0102 --request-size 0 --answer-size 1");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].ids, std::vector<std::uint32_t>{4294967295u});
    EXPECT_EQ(commands[1].ids, std::vector<std::uint32_t>{16});
    EXPECT_EQ(commands[2].value, "0102");
    EXPECT_EQ(commands[2].request_size, 0);
    EXPECT_EQ(commands[2].answer_size, 1);
}

TEST(MediahostCommands, ReadAndPollSeveralGatesOrAll) {
    const std::vector<HostCommand> commands =
        parsed("read 3 1 2 --as int16-le poll all --interval 10 --count 20 --as float32 read all sleep 250");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].ids, (std::vector<std::uint32_t>{3, 1, 2}));
    EXPECT_TRUE(commands[0].has_view);
    EXPECT_EQ(commands[0].view.type, ViewType::int16);
    EXPECT_TRUE(commands[0].view.little_endian);
    EXPECT_EQ(commands[1].kind, CommandKind::poll);
    EXPECT_TRUE(commands[1].all_gates);
    EXPECT_EQ(commands[1].interval_ms, 10u);
    EXPECT_EQ(commands[1].count, 20u);
    EXPECT_EQ(commands[1].view.type, ViewType::float32);
    EXPECT_FALSE(commands[1].view.little_endian);
    EXPECT_TRUE(commands[2].all_gates);
    EXPECT_EQ(commands[3].kind, CommandKind::sleep);
    EXPECT_EQ(commands[3].sleep_ms, 250u);
    // A poll without a count runs until Ctrl-C.
    EXPECT_EQ(parsed("poll 1")[0].count, 0u);
}

TEST(MediahostCommands, SimTakesTheRestOfTheLineAsItsRule) {
    const std::vector<HostCommand> commands = parsed("sim fault NLGateWrite:nvoFlow 200 200 0 --x; sim clear; quit");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].value, "fault NLGateWrite:nvoFlow 200 200 0 --x");
    EXPECT_EQ(commands[1].value, "clear");
    EXPECT_EQ(commands[2].kind, CommandKind::quit);
    EXPECT_EQ(parsed("exit")[0].kind, CommandKind::quit);
    EXPECT_EQ(parsed("help")[0].kind, CommandKind::help);
}

TEST(MediahostCommands, RefuseBadOnesWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"hello", "unknown command 'hello'"},
        {"read", "bad command 'read': needs gate ids, or all"},
        {"poll all --count 0",
         "bad command 'poll all --count 0': --count needs a number of rounds from 1 to 4294967295"},
        {"poll 1 --interval", "bad command 'poll 1 --interval': --interval needs milliseconds from 0 to 86400000"},
        {"read 1 --as int64",
         "bad command 'read 1 --as int64': --as needs one of int8, uint8, int16, uint16, int32, "
         "uint32, float32 (each also with -le), text, or ID=TYPE"},
        {"read 1 all", "bad command 'read 1 all': all stands alone: it is every configured gate"},
        {"write 1 2 --as int64",
         "bad command 'write 1 2 --as int64': --as needs one of int8, uint8, int16, uint16, int32, "
         "uint32, float32 (each also with -le), text"},
        {"read 1 --as 1=int64",
         "bad command 'read 1 --as 1=int64': --as needs one of int8, uint8, int16, uint16, int32, "
         "uint32, float32 (each also with -le), text, or ID=TYPE"},
        {"start foo", "unknown command 'foo'"},
        {"write 1 2 3", "unknown command '3'"},
        {"read 1 --count 2", "bad command 'read 1 --count 2': unknown option --count"},
        {"sleep", "bad command 'sleep': needs milliseconds from 0 to 86400000"},
        {"sim", "bad command 'sim': needs a rule"},
        {"quit now", "unknown command 'now'"},
        {"read 4294967296",
         "bad command 'read 4294967296': the gate id must be a number from 0 to 4294967295, not 4294967296"},
        {"read -1", "bad command 'read -1': the gate id must be a number from 0 to 4294967295, not -1"},
        {"read 7x", "bad command 'read 7x': the gate id must be a number from 0 to 4294967295, not 7x"},
        {"start 7", "unknown command '7'"},
        {"write 7", "bad command 'write 7': needs 2 argument(s)"},
        {"read 7 --second-half", "bad command 'read 7 --second-half': unknown option --second-half"},
        {"raw 00 --answer-size", "bad command 'raw 00 --answer-size': --answer-size needs a size from 0 to 1048576"},
    };
    for (const auto& c : cases) {
        std::string error;
        parsed(c.first, &error);
        EXPECT_EQ(error, c.second) << c.first;
    }
}

struct PlacementCase {
    GateEntry gate;
    const char* value;
    bool second_half;
    std::vector<std::pair<std::size_t, unsigned char>> data;  // nonzero bytes of the request's data
    const char* as = nullptr;                                 // the typed write's view
};

TEST(MediahostRequests, PlaceTheValueWhereTheGatesItemLies) {
    const PlacementCase cases[] = {
        {gate_item("g", 11, 4, 0, 2, 3), "5", false, {{4, 0x28}}},      // 101 into bits 2..4 from the top
        {gate_item("g", 11, 0, 0, 0, 1), "1", false, {{0, 0x80}}},      // the top bit
        {gate_item("g", 11, 224, 0, 7, 1), "1", false, {{224, 0x01}}},  // the bottom bit of the last byte
        {gate_item("g", 11, 3, 0, 0, 8), "0xa5", false, {{3, 0xa5}}},
        {gate_item("g", 13, 10, 0, 0, 0), "0x1234", false, {{10, 0x12}, {11, 0x34}}},
        {gate_item("g", 13, 10, 0, 0, 0), "258", true, {{12, 0x01}, {13, 0x02}}},
        {gate_item("g", 0, 220, 5, 0, 0), "0102030405", false, {{220, 1}, {221, 2}, {222, 3}, {223, 4}, {224, 5}}},
        {gate_item("g", 0, 0, 0, 0, 0), "", false, {}},
        // Outside the value: sent without the item, for the module to refuse.
        {gate_item("g", 0, 224, 2, 0, 0), "ffff", false, {}},
        // Typed writes: the value as the view's type, in the item's bytes.
        {gate_item("g", 0, 4, 4, 0, 0), "21.5", false, {{4, 0x41}, {5, 0xac}}, "float32"},
        {gate_item("g", 0, 4, 4, 0, 0), "-2", false, {{4, 0xfe}, {5, 0xff}, {6, 0xff}, {7, 0xff}}, "int32-le"},
        {gate_item("g", 13, 10, 0, 0, 0), "-1", true, {{12, 0xff}, {13, 0xff}}, "int16"},
        {gate_item("g", 0, 0, 3, 0, 0), "ab", false, {{0, 'a'}, {1, 'b'}}, "text"},
        {gate_item("g", 0, 0, 1, 0, 0), "0xff", false, {{0, 0xff}}, "uint8"},
    };
    for (const PlacementCase& c : cases) {
        RequestBytes request;
        std::string error;
        TypedView view;
        if (c.as) {
            ASSERT_TRUE(parse_view(c.as, view)) << c.as;
        }
        ASSERT_TRUE(write_request(7, c.gate, c.value, c.second_half, c.as ? &view : nullptr, request, error))
            << c.value << ": " << error;
        RequestBytes expected{};
        expected[1] = c.second_half ? 1 : 0;
        expected[2] = 7;
        for (const auto& d : c.data) expected[request_data_at + d.first] = d.second;
        EXPECT_EQ(request, expected) << c.value;
    }
}

TEST(MediahostRequests, RefuseAValueThatDoesNotSuitTheGate) {
    const std::pair<GateEntry, const char*> cases[] = {
        {gate_item("g", 11, 0, 0, 2, 3), "8"},     {gate_item("g", 11, 0, 0, 2, 3), "-1"},
        {gate_item("g", 13, 0, 0, 0, 0), "65536"}, {gate_item("g", 0, 0, 2, 0, 0), "01"},
        {gate_item("g", 0, 0, 2, 0, 0), "010203"}, {gate_item("g", 0, 0, 1, 0, 0), "zz"},
        {gate_item("g", 0, 0, 1, 0, 0), "1"},
    };
    for (const auto& c : cases) {
        RequestBytes request;
        std::string error;
        EXPECT_FALSE(write_request(7, c.first, c.second, false, nullptr, request, error)) << c.second;
        EXPECT_FALSE(error.empty());
    }
    struct TypedCase {
        const char* as;
        std::uint32_t length;  // of the byte range
        const char* value;
    } typed[] = {
        {"float32", 4, "1e99"}, {"uint8", 1, "-1"}, {"int8", 1, "128"}, {"int16", 4, "1"}, {"float32", 4, "x"}};
    for (const TypedCase& c : typed) {
        RequestBytes request;
        std::string error;
        TypedView view;
        ASSERT_TRUE(parse_view(c.as, view));
        EXPECT_FALSE(write_request(7, gate_item("g", 0, 0, c.length, 0, 0), c.value, false, &view, request, error))
            << c.as << " " << c.value;
        EXPECT_FALSE(error.empty());
    }
    RequestBytes request;
    std::string error;
    TypedView uint8;
    ASSERT_TRUE(parse_view("uint8", uint8));
    EXPECT_FALSE(write_request(7, gate_item("g", 11, 0, 0, 2, 3), "5", false, &uint8, request, error));
}

TEST(MediahostRequests, RawRequestIsPaddedWithZeros) {
    RequestBytes request;
    std::string error;
    ASSERT_TRUE(raw_request("00010700", request, error));
    RequestBytes expected{};
    expected[1] = 1;
    expected[2] = 7;
    EXPECT_EQ(request, expected);
    EXPECT_FALSE(raw_request(std::string(464, '0'), request, error));
    EXPECT_FALSE(raw_request("0", request, error));
}

}  // namespace

}  // namespace media
