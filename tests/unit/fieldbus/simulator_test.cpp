// The simulator's behaviour that the module's tests rely on: values, state, fault rules, bad
// input and the journal.

#include "fieldbus/nl_api.h"
#include "fieldbus/nl_gate_calls.h"
#include "platform/platform.h"
#include "tests/unit/fieldbus/fieldbus_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace media {

namespace {

// The simulator's own codes (sim/README.md).
constexpr NlStatus not_simulated = 1, null_argument = 2, file_not_opened = 3, file_malformed = 4, wrong_state = 5,
                   unknown_variable = 6, not_marked = 7;

using Value = std::array<unsigned char, 226>;  // one byte past the 225 the library may write

// SetUp's only library call is NLInitMemory, as the journal tests show, so a test begins with no
// network loaded, no variable marked and the driver closed. Whatever state the test leaves,
// TearDown hands the same api to NLStop.
class Simulator : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test calls through an api that
    // failed to start.
    void SetUp() override { ASSERT_EQ(NLStartSimple(api), nl_ok); }
    void TearDown() override { NLStop(api, test_instance); }

    // Loads a network file, marks the given variables, opens the driver.
    void bring_up(const std::string& network, const std::vector<std::string>& marked) {
        // The order matters: marking or opening the driver before a load answers wrong_state. An
        // ASSERT that fails in this helper returns from the helper alone, and the calling test
        // goes on.
        write_file("sim.net", network);
        ASSERT_EQ(nl_config_load(api, "sim.net"), nl_ok);
        for (const auto& name : marked) ASSERT_EQ(nl_gate_mark(api, name.c_str(), test_instance), nl_ok) << name;
        ASSERT_EQ(nl_drv_open(api), nl_ok);
    }
    // Writes an all-zero value count times and keeps the status of every call in order, so that a
    // fault rule's whole sequence can be compared at once.
    std::vector<NlStatus> writes(const char* name, int count) {
        std::vector<NlStatus> results;
        results.reserve(static_cast<std::size_t>(count));
        Value value{};
        for (int i = 0; i < count; ++i) results.push_back(nl_gate_write(api, name, value.data()));
        return results;
    }

    NlApi api;
};

TEST_F(Simulator, ReadGivesTheValueThenZerosAndNoMoreThan225Bytes) {
    bring_up("nv nvoTemp 3 0a1b2c\n", {"nvoTemp"});
    Value value;
    // A fill that is neither zero nor part of the value tells a byte the read set to zero from one
    // it left alone. The variable has 3 bytes, so 3 to 224 must turn to zero and 225 must keep
    // 0xEE.
    value.fill(0xEE);
    ASSERT_EQ(nl_gate_read(api, "nvoTemp", value.data()), nl_ok);
    EXPECT_EQ(value[0], 0x0a);
    EXPECT_EQ(value[2], 0x2c);
    for (std::size_t i = 3; i < 225; ++i) ASSERT_EQ(value[i], 0) << i;
    EXPECT_EQ(value[225], 0xEE);
}

TEST_F(Simulator, WriteChangesLaterReadsWithinTheVariablesSize) {
    bring_up("nv a 2 0102\nnv b 2 0304\n", {"a", "b"});
    Value value{};
    value[0] = 0xAA;
    value[1] = 0xBB;
    // One byte more than variable a holds. The read back must give 0 here, which shows that the
    // write was cut at the declared size of 2.
    value[2] = 0xCC;
    ASSERT_EQ(nl_gate_write(api, "a", value.data()), nl_ok);
    Value read{};
    ASSERT_EQ(nl_gate_read_on_net(api, "a", read.data()), nl_ok);
    EXPECT_EQ(read[0], 0xAA);
    EXPECT_EQ(read[1], 0xBB);
    EXPECT_EQ(read[2], 0) << "only the variable's two bytes are kept";
    ASSERT_EQ(nl_gate_read(api, "b", read.data()), nl_ok);
    EXPECT_EQ(read[0], 0x03) << "another variable is untouched";
}

// Walks through the states in order: nothing loaded, loaded, then one variable marked, with the
// driver closed throughout. Each step tries calls that need a later state, so moving a line
// changes the status it should expect.
TEST_F(Simulator, RefusesCallsOutOfStateOrOnBadNames) {
    Value value{};
    EXPECT_EQ(nl_gate_mark(api, "a", test_instance), wrong_state) << "nothing loaded";
    EXPECT_EQ(nl_drv_open(api), wrong_state);
    write_file("sim.net", "nv a 1\nnv b 1\n");
    ASSERT_EQ(nl_config_load(api, "sim.net"), nl_ok);
    EXPECT_EQ(nl_config_load(api, "sim.net"), wrong_state) << "already loaded";
    // A name missing from the network file answers unknown_variable, while b, which is declared
    // but was not marked, answers not_marked further down.
    EXPECT_EQ(nl_gate_mark(api, "zz", test_instance), unknown_variable);
    EXPECT_EQ(nl_gate_mark(api, nullptr, test_instance), null_argument);
    EXPECT_EQ(nl_backtask_launch(api), wrong_state) << "driver not open";
    ASSERT_EQ(nl_gate_mark(api, "a", test_instance), nl_ok);
    EXPECT_EQ(nl_gate_read(api, "b", value.data()), not_marked);
    EXPECT_EQ(nl_gate_read(api, "a", nullptr), null_argument);
    EXPECT_EQ(nl_gate_write(api, "a", value.data()), wrong_state) << "driver not open";
    EXPECT_EQ(nl_gate_read(api, "a", value.data()), nl_ok) << "a plain read needs no driver";
    // The network is still loaded here, so this also fixes the order of the checks: a null name is
    // refused before the state is looked at, otherwise the answer would be wrong_state.
    EXPECT_EQ(nl_config_load(api, nullptr), null_argument);
}

// Closes in the reverse order of opening and asks for the state after each step. The second round
// of closing calls shows that each one is refused once there is nothing left to close.
TEST_F(Simulator, QueriesReportTheStateAndClosingCallsChangeIt) {
    bring_up("nv a 1\n", {});
    ASSERT_EQ(nl_backtask_launch(api), nl_ok);
    EXPECT_TRUE(nl_is_backtask_launched(api));
    EXPECT_TRUE(nl_is_drv_opened(api));
    EXPECT_TRUE(nl_is_config_loaded(api));
    EXPECT_EQ(nl_backtask_stop(api), nl_ok);
    EXPECT_FALSE(nl_is_backtask_launched(api));
    EXPECT_EQ(nl_drv_close(api), nl_ok);
    EXPECT_FALSE(nl_is_drv_opened(api));
    EXPECT_EQ(nl_config_unload(api), nl_ok);
    EXPECT_FALSE(nl_is_config_loaded(api));
    EXPECT_EQ(nl_backtask_stop(api), wrong_state);
    EXPECT_EQ(nl_drv_close(api), wrong_state);
    EXPECT_EQ(nl_config_unload(api), wrong_state);
}

// A rule gives one status per matching call and then lets calls through with 0, unless a star
// repeats its last status. A rule naming a variable goes before the general one and does not use
// it up: with "NLGateWrite 5" and "NLGateWrite:a 200 200", four writes to a give 200, 200, 5, 0.
TEST_F(Simulator, FaultRulesAnswerTheirSequence) {
    struct Case {
        const char* rule;
        std::vector<NlStatus> expected;
    };
    const Case cases[] = {
        {"fault NLGateWrite 200 200 0", {200, 200, 0, 0}},
        {"fault NLGateWrite 200 9", {200, 9, 0, 0}},
        {"fault NLGateWrite 0 200 *", {0, 200, 200, 200}},
        {"fault NLGateWrite:a 12", {12, 0, 0}},
        {"fault NLGateWrite:other 12", {0, 0}},
        {"fault NLGateWrite 5\nfault NLGateWrite:a 200 200", {200, 200, 5, 0}},
    };
    for (const auto& c : cases) {
        bring_up(std::string("nv a 1\n") + c.rule + "\n", {"a"});
        EXPECT_EQ(writes("a", static_cast<int>(c.expected.size())), c.expected) << c.rule;
        // The driver is closed and the network unloaded because the next case loads its own file,
        // and a load on top of another answers wrong_state. Unloading also drops the rules, or the
        // endless 200 of the third case would spoil the fourth.
        ASSERT_EQ(nl_drv_close(api), nl_ok);
        ASSERT_EQ(nl_config_unload(api), nl_ok);
    }
}

TEST_F(Simulator, AFaultedCallHasNoEffect) {
    bring_up("nv a 1 01\nnv b 1\nfault NLGateWrite:a 200\nfault NLGateMark:b 42\nfault NLGateRead:a 11\n", {"a"});
    Value value{};
    value[0] = 0x77;
    EXPECT_EQ(nl_gate_write(api, "a", value.data()), 200);
    EXPECT_EQ(nl_gate_mark(api, "b", test_instance), 42);
    // The faulted mark answered 42 and left b unmarked, so the read is refused for that reason.
    EXPECT_EQ(nl_gate_read(api, "b", value.data()), not_marked);
    value.fill(0xEE);
    EXPECT_EQ(nl_gate_read(api, "a", value.data()), 11);
    EXPECT_EQ(value[0], 0xEE) << "a faulted read fills nothing";
    // The rule covers NLGateRead alone, so this call goes through and shows the stored value:
    // still 01 from the file, not the 0x77 of the faulted write.
    EXPECT_EQ(nl_gate_read_on_net(api, "a", value.data()), nl_ok);
    EXPECT_EQ(value[0], 0x01) << "the faulted write changed nothing";
}

// The file has to be read before its own rule can apply, so the rule answers after a successful
// parse and still leaves nothing loaded.
TEST_F(Simulator, ARuleForTheLoadDecidesTheLoadOfItsOwnFile) {
    write_file("sim.net", "nv a 1\nfault NLConfigLoad 33\n");
    EXPECT_EQ(nl_config_load(api, "sim.net"), 33);
    EXPECT_FALSE(nl_is_config_loaded(api));
}

// A faulted close leaves the thing open. The driver's rule has one status, so the second close
// works; the unload's rule repeats, so the network is still loaded when TearDown runs.
TEST_F(Simulator, ClosingCallsCanBeFaulted) {
    bring_up("nv a 1\nfault NLDrvClose 8\nfault NLConfigUnload 9 *\n", {});
    EXPECT_EQ(nl_drv_close(api), 8);
    EXPECT_TRUE(nl_is_drv_opened(api));
    EXPECT_EQ(nl_drv_close(api), nl_ok);
    EXPECT_EQ(nl_config_unload(api), 9);
    EXPECT_EQ(nl_config_unload(api), 9);
    EXPECT_TRUE(nl_is_config_loaded(api));
}

TEST_F(Simulator, BadNetworkFilesFailTheLoadAndLoadNothing) {
    EXPECT_EQ(nl_config_load(api, "no-such-file.net"), file_not_opened);
    const char* malformed[] = {
        "nv a\n",                                      // no size
        "nv a 0\n",                                    // size out of range
        "nv a 226\n",                                  // size out of range
        "nv a 2 0a1b2c\n",                             // value longer than the size
        "nv a 2 0a1\n",                                // half a byte
        "nv a 2 zz\n",                                 // not hexadecimal
        "nv a 1\nnv a 1\n",                            // declared twice
        "nv a 1 00 extra\n",                           // trailing word
        "variable a 1\n",                              // unknown keyword
        "fault NLGateFastWrite 1\n",                   // no rule for this function
        "fault NLDrvOpen:a 1\n",                       // takes no variable
        "fault NLGateWrite:a\n",                       // no status
        "fault NLGateWrite 70000\n",                   // status out of range
        "fault NLGateWrite *\n",                       // repeat without a status
        "fault NLGateWrite 1 * 2\n",                   // status after the repeat
        "fault NLGateWrite 1\nfault NLGateWrite 2\n",  // two rules for one target
    };
    for (const char* text : malformed) {
        // The good first line shows that a later bad line fails the whole file. Each load
        // answering file_malformed and not wrong_state also shows that the one before left nothing
        // loaded.
        write_file("bad.net", std::string("nv ok 1\n") + text);
        EXPECT_EQ(nl_config_load(api, "bad.net"), file_malformed) << text;
        EXPECT_FALSE(nl_is_config_loaded(api)) << text;
    }
}

TEST_F(Simulator, CommentsBlankLinesAndCarriageReturnsAreAccepted) {
    // Covers a comment line, an empty line, leading blanks and upper-case digits. The carriage
    // return must not count as part of the last word, or "FF01" and the status 11 would be
    // malformed.
    bring_up("# plant\r\n\r\n  nv a 2 FF01\r\nfault NLGateRead 11\r\n", {"a"});
    Value value{};
    EXPECT_EQ(nl_gate_read(api, "a", value.data()), 11);
    EXPECT_EQ(nl_gate_read(api, "a", value.data()), nl_ok);
    EXPECT_EQ(value[0], 0xFF);
    EXPECT_EQ(value[1], 0x01);
}

TEST_F(Simulator, NamesItDoesNotSimulateAnswerAFailure) {
    // The module fixes no argument list for these names; a stub takes none.
    for (NlFunction stub : {NlFunction::NLGateFastWrite, NlFunction::NLGetTimeoutCallback}) {
        // Fatal on purpose: the next line calls through this pointer.
        ASSERT_NE(api.entry(stub), nullptr);
        const std::uint32_t result = platform::call_foreign(api.entry(stub), std::array<std::uintptr_t, 0>{});
        // A status is the low 16 bits of the result, so the upper half is cut off before
        // comparing.
        EXPECT_EQ(result & 0xFFFFu, not_simulated);
    }
}

// The journal in place before SetUp loads the library.
class JournalledSimulator : public Simulator {
protected:
    // A member is constructed before gtest calls SetUp and destroyed after TearDown, so the
    // journal is there from the first library call to the last.
    Journal journal;
};

TEST_F(JournalledSimulator, JournalShowsArgumentsBuffersAndResults) {
    write_file("sim.net", "nv a 3 010203\n");
    ASSERT_EQ(nl_config_load(api, ""), file_not_opened);
    ASSERT_EQ(nl_config_load(api, "sim.net"), nl_ok);
    ASSERT_EQ(nl_gate_mark(api, "a", test_instance), nl_ok);
    Value value{};
    value[0] = 0xAB;
    // The 17th byte. For an unknown variable the journal shows 16 bytes, so cd must not appear in
    // its line; for a, whose size is 3, it shows ab0000.
    value[16] = 0xCD;
    // The driver was not opened, so both writes answer 5. The unknown name gets 5 as well and not
    // 6, since the state is checked before the name.
    EXPECT_EQ(nl_gate_write(api, "a", value.data()), wrong_state);
    EXPECT_EQ(nl_gate_write(api, "unknown", value.data()), wrong_state);
    // Null is checked before the state, hence 2 here although the driver is closed.
    EXPECT_EQ(nl_gate_write(api, "a", nullptr), null_argument);
    EXPECT_EQ(nl_gate_read(api, nullptr, value.data()), null_argument);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{
                                   "NLInitMemory -> 0",
                                   "NLConfigLoad \"\" 0 0 0 0 -> 3",
                                   "NLConfigLoad \"sim.net\" 0 0 0 0 -> 0",
                                   "NLGateMark \"a\" 0 0 4194304 -> 0",
                                   "NLGateWrite \"a\" 0 ab0000 -> 5",
                                   "NLGateWrite \"unknown\" 0 ab000000000000000000000000000000 -> 5",
                                   "NLGateWrite \"a\" 0 null -> 2",
                                   "NLGateRead null 0 out -> 2",
                               }));
}

TEST_F(JournalledSimulator, NameOfAnyLengthIsRefusedAndJournalledWhole) {
    // A first line of "lwconfig.lwc" reaches NLConfigLoad whatever its length.
    const std::string name(64 << 20, 'p');
    for (int load = 0; load < 2; ++load) EXPECT_EQ(nl_config_load(api, name.c_str()), file_not_opened);
    write_file("sim.net", "nv a 1\n");
    EXPECT_EQ(nl_config_load(api, "sim.net"), nl_ok);
    const std::vector<std::string> lines = journal.lines();
    // One start, two refused loads and one good load. Fatal, because the lines are indexed next.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NLInitMemory -> 0");
    EXPECT_EQ(lines[1], "NLConfigLoad \"" + name + "\" 0 0 0 0 -> 3");
    EXPECT_EQ(lines[2], lines[1]);
}

}  // namespace

}  // namespace media
