/*
 * Holds the configuration checker to what the loader does with the same text, then pins down its
 * diagnostics. The parameterised test runs each fixture through load_text and check_config and
 * compares verdict and table. The tests after it feed in small texts and compare severity, line
 * and column in the short form that places writes, some also words of the message. Errors and a
 * failed load are not the same thing: a name missing from the plant is an error, yet module_loads
 * stays true.
 */
#include "tools/lwcheck/config_check.h"

#include "tests/unit/config/config_fixtures.h"
#include "tests/unit/support/capturing_logger.h"

#include <gtest/gtest.h>

#include <sstream>

namespace media {

namespace {

// Runs without options and so without a plant: names are not looked up anywhere.
CheckReport check_text(const std::string& text) {
    std::istringstream in(text);
    return check_config(in);
}

class CheckerAgreesWithLoader : public testing::TestWithParam<ConfigFixture> {};

TEST_P(CheckerAgreesWithLoader, VerdictAndTable) {
    const ConfigFixture& f = GetParam();
    GateTable loaded_table;
    const bool loads = load_text(f.text, loaded_table, null_logger());
    const CheckReport report = check_text(f.text);
    EXPECT_EQ(report.module_loads(), loads);
    // Errors counted in not_as_written leave the file loadable. If the two counts differ, at least
    // one error stops the load, so they must be equal exactly when the loader accepts the text.
    EXPECT_EQ(report.errors == report.not_as_written, loads);
    // Compared for refused texts as well, because a load that fails can leave the gates read
    // before the bad line in the table.
    EXPECT_EQ(walk(report.table), walk(loaded_table));
}

INSTANTIATE_TEST_SUITE_P(Checker, CheckerAgreesWithLoader, testing::ValuesIn(config_fixtures),
                         [](const testing::TestParamInfo<ConfigFixture>& param_info) {
                             // Names each instance after its fixture, so that a failure tells
                             // which text it was.
                             return fixture_name(param_info.param);
                         });

// Where each finding lands: "E" or "W", line and column.
std::vector<std::string> places(const CheckReport& report) {
    // Keeps the order in which the checker reports, which need not be the order of columns: an
    // unterminated only record gives E2:26 before E2:1.
    std::vector<std::string> found;
    for (const Diagnostic& d : report.diagnostics) {
        found.push_back((d.severity == Severity::error ? "E" : "W") + std::to_string(d.line) + ":" +
                        std::to_string(d.column));
    }
    return found;
}

TEST(Checker, ReportsEveryProblemWhereItIs) {
    // Columns count from 1 and point at the cause. The long name starts at column 3, after "1,",
    // so its 256th character, the first one too many, stands at 258. In "2,b,11,0,0, 6,4" the bit
    // offset stands at column 13, behind the blank; 6 and 4 bits reach to 10, past the 8 of a
    // byte.
    const struct {
        const char* title;
        std::string text;
        std::vector<std::string> places;
    } cases[] = {
        {"clean", "fb\n" + rec("1", "a"), {}},
        {"empty file", "", {"E1:1"}},
        {"line 1 only", "fb\n", {"E2:1"}},
        {"empty line 1", "\n" + rec("1", "a"), {"W1:1"}},
        {"every bad line, not just the first",
         "fb\n" + rec("1 ", "a") + "\n" + rec("3", "") + rec("4", "d"),
         {"E2:2", "E3:1", "E4:3"}},
        {"unterminated last line", "fb\n" + rec("1", "a") + "2,b", {"E3:4"}},
        {"unterminated only record", "fb\n" + rec("1", "a", ""), {"E2:26", "E2:1"}},
        {"duplicate id", "fb\n" + rec("7", "a") + rec(" 7", "b"), {"W3:2"}},
        {"long name", "fb\n" + rec("1", std::string(256, 'n')), {"W2:258"}},
        {"items outside the value",
         "fb\n1,a,1,220,10,0,0,0,0,0,0,0,0\n2,b,11,0,0, 6,4,0,0,0,0,0,0\n3,c,11,225,0,0,1,0,0,0,0,0,0\n"
         "4,d,13,222,0,0,0,0,0,0,0,0,0\n",
         {"W2:7", "W3:13", "W4:8", "W5:8"}},
    };
    for (const auto& c : cases) EXPECT_EQ(places(check_text(c.text)), c.places) << c.title;
}

// Files the module loads without a word that do not work as they look: each gets its warning, at
// its place, saying what the module does.
TEST(Checker, WarnsOfEveryTrapTheLoaderPassesSilently) {
    // Cases that "do no harm" expect no finding and keep the checker from warning too much. Two
    // gates may share a name if their items lie apart, as bit 0, bits 1 to 3 and bytes 1 to 2 do,
    // but not if they are the same or overlap.
    const struct {
        const char* title;
        std::string text;
        std::vector<std::pair<std::string, std::string>> findings;  // place, words of the message
    } cases[] = {
        {"UTF-8 byte order mark",
         "\xEF\xBB\xBF"
         "fb\n" +
             rec("1", "a"),
         {{"E1:1", "handed \"\\xef\\xbb\\xbffb\""}}},
        {"UTF-16 with its mark",
         std::string("\xFF\xFE"
                     "f\0b\0\n\0",
                     8) +
             rec("1", "a"),
         {{"E1:1", "UTF-16"}, {"E2:1", "NUL byte"}}},
        {"a minus sign in an unsigned column",
         "fb\n1,a,1,0,1,0,0,-1,0,0,0,0,0\n",
         {{"W2:15", "\"-1\" has a minus sign"}}},
        {"line ends of CR alone", "fb\r" + rec("1", "a", "\r"), {{"W1:3", "whole file as line 1"}, {"E2:1", ""}}},
        {"a CR alone inside a record",
         "fb\n" + rec("1", "a", "\r") + rec("2", "b"),
         {{"W2:26", "still belongs to this record"}}},
        {"a CR alone in line 1", "f\rb\n" + rec("1", "a"), {{"W1:2", "configuration name"}}},
        {"Ctrl-Z in a name", "fb\n" + rec("1", "a\x1a"), {{"E2:4", "this record, cut there"}, {"E2:1", "no gate"}}},
        {"Ctrl-Z in line 1", "fb\x1a\n" + rec("1", "a"), {{"E1:3", "cut to \"fb\""}, {"E2:1", "no gate"}}},
        {"Ctrl-Z first in the file", "\x1a" + rec("1", "a"), {{"E1:1", "cut to \"\""}, {"E1:1", "empty"}}},
        {"NUL in a name", "fb\n" + rec("1", std::string("ab\0c", 4)), {{"W2:5", "library for \"ab\""}}},
        {"Ctrl-Z after the last line feed does no harm", "fb\n" + rec("1", "a") + "\x1a", {}},
        {"Ctrl-Z and a line feed after the last record do no harm", "fb\n" + rec("1", "a") + "\x1a\r\n", {}},
        {"Ctrl-Z before more records",
         "fb\n" + rec("1", "a") + "\x1a\n" + rec("2", "b"),
         {{"E3:1", "no line after it is read, \"2,b,"}}},
        {"blanks around line 1", " fb\t\n" + rec("1", "a"), {{"W1:1", "begins with a blank"}, {"W1:4", "ends with"}}},
        {"blanks around a name",
         "fb\n" + rec("1", " a") + rec("2", "b\t"),
         {{"W2:3", "begins with a blank"}, {"W3:4", "ends with a blank"}}},
        {"a name of blanks only", "fb\n" + rec("1", "  "), {{"W2:3", "only blanks"}}},
        {"byte item of length 0", "fb\n1,a,1,3,0,0,0,0,0,0,0,0,0\n", {{"W2:9", "length 0"}}},
        {"halves ignore the length", "fb\n1,a,13,3,0,0,0,0,0,0,0,0,0\n", {}},
        {"bit field of 0 bits", "fb\n1,a,11,3,0,2,0,0,0,0,0,0,0\n", {{"W2:14", "0 bits"}}},
        {"a 14th column", "fb\n1,a,1,0,1,0,0,0,0,0,0,0,0,99\n", {{"W2:26", "more than 13 columns"}}},
        {"text after column 13", "fb\n1,a,1,0,1,0,0,0,0,0,0,0,0.5\n", {{"W2:26", "\".5\""}}},
        {"blanks after column 13 do no harm", "fb\n1,a,1,0,1,0,0,0,0,0,0,0,0 \t\n", {}},
        {"one name for two ids with the same item",
         "fb\n" + rec("1", "a") + rec("2", "a"),
         {{"W3:3", "also configured for gate id 1"}}},
        {"one name for two ids with items apart",
         "fb\n1,a,11,0,0,0,1,0,0,0,0,0,0\n2,a,11,0,0,1,3,0,0,0,0,0,0\n3,a,1,1,2,0,0,0,0,0,0,0,0\n",
         {}},
        {"a bit field inside the bytes of another id",
         "fb\n1,a,13,0,0,0,0,0,0,0,0,0,0\n2,a,11,3,0,7,1,0,0,0,0,0,0\n",
         {{"W3:3", "overlaps"}}},
        {"a duplicate id is no second name", "fb\n" + rec("1", "a") + rec("1", "a"), {{"W3:1", "duplicate gate id"}}},
    };
    for (const auto& c : cases) {
        const CheckReport report = check_text(c.text);
        const std::vector<std::string> found = places(report);
        std::vector<std::string> expected;
        for (const auto& finding : c.findings) expected.push_back(finding.first);
        EXPECT_EQ(found, expected) << c.title;
        // Bounded by both lists, since the comparison above does not end the test when their
        // lengths differ. Empty words match any message.
        for (std::size_t i = 0; i < found.size() && i < c.findings.size(); ++i)
            EXPECT_NE(report.diagnostics[i].message.find(c.findings[i].second), std::string::npos)
                << c.title << ": " << report.diagnostics[i].message;
    }
}

TEST(Checker, NamesNotOnThePlantFailTheStartButNotTheLoad) {
    PlantNames plant;
    plant.source = "plant.net";
    plant.names = {"nvoTemp", "nviSwitch", "nvoTemp2"};
    CheckOptions options;
    options.plant = &plant;
    // nvoTmp is close to two plant names and gets them as suggestions; zzzz is close to none, so
    // its message gives the number of names instead. The last record repeats id 2 and is reported
    // as a duplicate alone: "other" is not on the plant either, but is not counted, which leaves
    // names_not_on_plant at 2.
    std::istringstream in("fb\n" + rec("1", "nvoTemp") + rec("2", "nvoTmp") + rec("3", "zzzz") + rec("2", "other"));
    const CheckReport report = check_config(in, options);
    EXPECT_EQ(places(report), (std::vector<std::string>{"E3:3", "E4:3", "W5:1"}));
    EXPECT_NE(report.diagnostics[0].message.find("the nearest \"nvoTemp\", \"nvoTemp2\""), std::string::npos)
        << report.diagnostics[0].message;
    EXPECT_NE(report.diagnostics[1].message.find("one of its 3 names"), std::string::npos);
    EXPECT_EQ(report.names_not_on_plant, 2u);
    EXPECT_TRUE(report.module_loads());

    // The unknown name alone would still load; the malformed line after it must decide the
    // verdict.
    std::istringstream refused("fb\n" + rec("1", "nvoTmp") + "bad\n");
    EXPECT_FALSE(check_config(refused, options).module_loads());
}

TEST(Checker, CountsRecordsGatesErrorsAndWarnings) {
    const CheckReport r = check_text("fb\n" + rec("1", "a") + rec("1", "b") + rec("2", "c") + "x\n" + rec("3", "d"));
    // The line "x" is no record, which leaves 4. They hold the ids 1, 1, 2 and 3, so there are 3
    // gates, and the repeated id is the one warning. Counting goes on after the bad line.
    EXPECT_EQ(r.records, 4u);
    EXPECT_EQ(r.gates, 3u);
    EXPECT_EQ(r.errors, 1u);
    EXPECT_EQ(r.warnings, 1u);
    EXPECT_FALSE(r.module_loads());
    // The table stops where the loader would: gate 3 comes after the bad line and is missing,
    // although it was counted above. For the repeated id 1 the first name, a, stays.
    const IdNames held = {{1, "a"}, {2, "c"}};
    EXPECT_EQ(walk(r.table), held);
}

}  // namespace

}  // namespace media
