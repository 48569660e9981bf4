// The simulator's rules: the lines of a network file, and the live rules of a session, which
// replace what they name and keep nothing of themselves when refused.

#include "sim/network_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace media {

namespace {

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns one; after a failure the caller still gets the network as far as it was
// read.
Network loaded(const char* text) {
    std::istringstream in(text);
    Network network;
    std::string error;
    EXPECT_TRUE(read_network(in, network, error)) << error;
    return network;
}

TEST(SimRules, DelaysOfTheFileTheVariableOnesFirst) {
    // The general delay stands before the one for a, so the result shows that the more specific
    // rule wins and not the earlier one: a waits 150, b falls back to 20, and a function without a
    // rule gets 0.
    Network network = loaded("nv a 1\r\nnv b 1\r\ndelay NLGateRead 20\r\ndelay NLGateRead:a 150\r\n");
    EXPECT_EQ(network.faults.delay("NLGateRead", "a"), 150u);
    EXPECT_EQ(network.faults.delay("NLGateRead", "b"), 20u);
    EXPECT_EQ(network.faults.delay("NLGateRead"), 20u);
    EXPECT_EQ(network.faults.delay("NLGateWrite", "a"), 0u);
}

TEST(SimRules, LiveRulesReplaceSetAndClear) {
    Network network = loaded("nv a 2 0a1b\nfault NLGateRead:a 11 *\n");
    // The live rule takes the place of the file's rule for the same name, so 11 no longer appears.
    // Each call of next takes one status from the list: 5, then 0xc8, which is 200, then 0.
    EXPECT_EQ(apply_rule("fault NLGateRead:a 5 0xc8 0", network, RuleSource::live), "");
    EXPECT_EQ(network.faults.next("NLGateRead", "a"), 5);
    EXPECT_EQ(network.faults.next("NLGateRead", "a"), 200);
    EXPECT_EQ(network.faults.next("NLGateRead", "a"), 0);
    // The variable has 2 bytes and the rule gives one; the rest is filled with zero, so the old
    // 0x1b does not remain.
    EXPECT_EQ(apply_rule("value a ff", network, RuleSource::live), "");
    EXPECT_EQ(network.variables.find("a")->second.value, (std::vector<unsigned char>{0xff, 0x00}));
    EXPECT_EQ(apply_rule("delay NLGateWrite 30", network, RuleSource::live), "");
    EXPECT_EQ(apply_rule("fault NLGateWrite 200 *", network, RuleSource::live), "");
    // Removes delays and faults but leaves the values of variables: a still holds ff 00 below, not
    // the 0a 1b of the file.
    EXPECT_EQ(apply_rule("clear", network, RuleSource::live), "");
    EXPECT_EQ(network.faults.delay("NLGateWrite"), 0u);
    EXPECT_EQ(network.faults.next("NLGateWrite"), 0);
    EXPECT_EQ(network.variables.find("a")->second.value, (std::vector<unsigned char>{0xff, 0x00}));
}

TEST(SimRules, RefusedRulesSayWhyAndChangeNothing) {
    // Pairs of a rule and the complete message it must give, compared as a whole. Several stand
    // just past a limit: 0a1b2c is 3 bytes for a variable of 2, 60001 is one above the longest
    // delay, and 0x10000 is 65536, one more than 16 bits hold. A nearest name is offered only
    // where one is close, so nvoSupply gets none.
    const std::pair<const char*, const char*> cases[] = {
        {"", "no rule"},
        {"nv c 1", "unknown keyword 'nv'"},
        {"value z 00", "no variable z in the network; the nearest: a"},
        {"fault NLGateRead:b 5", "no variable b in the network; the nearest: a"},
        {"delay NLGateWrite:nvoSupply 5", "no variable nvoSupply in the network"},
        {"value a 0a1b2c", "the value of a is not whole bytes within its size"},
        {"value a 0g", "the value of a is not hexadecimal"},
        {"value a", "value takes a variable name and one hex value"},
        {"delay NLGateRead", "the delay of NLGateRead needs milliseconds from 0 to 60000"},
        {"delay NLGateRead 60001", "the delay of NLGateRead needs milliseconds from 0 to 60000"},
        {"delay NLDrvOpen:a 5", "NLDrvOpen takes no variable name"},
        {"delay NLIsDrvOpened 5", "no delay can be set for 'NLIsDrvOpened'"},
        {"fault NLGateRead:a x", "bad status 'x' in the rule for NLGateRead:a"},
        {"fault NLGateRead:a 0x10000", "bad status '0x10000' in the rule for NLGateRead:a"},
        {"fault NLGateRead:a 0x", "bad status '0x' in the rule for NLGateRead:a"},
        {"clear all", "clear takes nothing after it"},
    };
    for (const auto& c : cases) {
        // Loaded anew for each case, since next uses up statuses and a rule applied by mistake
        // would otherwise spoil the cases after it.
        Network network = loaded("nv a 2 0a1b\nfault NLGateRead:a 11 *\n");
        EXPECT_EQ(apply_rule(c.first, network, RuleSource::live), c.second) << c.first;
        EXPECT_EQ(network.variables.find("a")->second.value, (std::vector<unsigned char>{0x0a, 0x1b})) << c.first;
        EXPECT_EQ(network.faults.next("NLGateRead", "a"), 11) << c.first;
    }
}

TEST(SimRules, TheFileKeepsItsOwnKeywordsAndOneRuleEach) {
    // A second rule for the same name is an error in a file, although the same rule given live
    // would replace the first.
    std::istringstream twice("fault NLGateRead 5\nfault NLGateRead 6\n");
    Network network;
    std::string error;
    EXPECT_FALSE(read_network(twice, network, error));
    EXPECT_EQ(error, "line 2: a second fault rule for NLGateRead");
    for (const char* live_only : {"value a 00\n", "clear\n"}) {
        std::istringstream in(live_only);
        Network other;
        EXPECT_FALSE(read_network(in, other, error)) << live_only;
    }
}

}  // namespace

}  // namespace media
