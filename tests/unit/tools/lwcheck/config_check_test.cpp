#include "tools/lwcheck/config_check.h"

#include "tests/unit/support/capturing_logger.h"
#include "tests/unit/config/config_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace media {

namespace {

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
    EXPECT_EQ(report.errors == 0, loads);
    EXPECT_EQ(walk(report.table), walk(loaded_table));
}

INSTANTIATE_TEST_SUITE_P(Checker, CheckerAgreesWithLoader, testing::ValuesIn(config_fixtures),
                         [](const testing::TestParamInfo<ConfigFixture>& info) { return fixture_name(info.param); });

// Where each finding lands: "E" or "W", line and column.
std::vector<std::string> places(const CheckReport& report) {
    std::vector<std::string> found;
    for (const Diagnostic& d : report.diagnostics) {
        found.push_back((d.severity == Severity::error ? "E" : "W") + std::to_string(d.line) + ":" +
                        std::to_string(d.column));
    }
    return found;
}

TEST(Checker, ReportsEveryProblemWhereItIs) {
    const struct {
        const char* title;
        std::string text;
        std::vector<std::string> places;
    } cases[] = {
        {"clean", "fb\n" + rec("1", "a"), {}},
        {"empty file", "", {"E1:1"}},
        {"line 1 only", "fb\n", {"E2:1"}},
        {"empty line 1", "\n" + rec("1", "a"), {"W1:1"}},
        {"every bad line, not just the first", "fb\n" + rec("1 ", "a") + "\n" + rec("3", "") + rec("4", "d"),
         {"E2:2", "E3:1", "E4:3"}},
        {"unterminated last line", "fb\n" + rec("1", "a") + "2,b", {"W3:4"}},
        {"unterminated only record", "fb\n" + rec("1", "a", ""), {"W2:26", "E2:1"}},
        {"duplicate id", "fb\n" + rec("7", "a") + rec(" 7", "b"), {"W3:2"}},
        {"long name", "fb\n" + rec("1", std::string(256, 'n')), {"W2:258"}},
        {"items outside the value",
         "fb\n1,a,1,220,10,0,0,0,0,0,0,0,0\n2,b,11,0,0, 6,4,0,0,0,0,0,0\n3,c,11,225,0,0,1,0,0,0,0,0,0\n"
         "4,d,13,222,0,0,0,0,0,0,0,0,0\n",
         {"W2:7", "W3:13", "W4:8", "W5:8"}},
    };
    for (const auto& c : cases) EXPECT_EQ(places(check_text(c.text)), c.places) << c.title;
}

TEST(Checker, CountsRecordsGatesErrorsAndWarnings) {
    const CheckReport r = check_text("fb\n" + rec("1", "a") + rec("1", "b") + rec("2", "c") + "x\n" + rec("3", "d"));
    EXPECT_EQ(r.records, 4u);
    EXPECT_EQ(r.gates, 3u);
    EXPECT_EQ(r.errors, 1u);
    EXPECT_EQ(r.warnings, 1u);
    EXPECT_FALSE(r.module_loads());
    const IdNames held = {{1, "a"}, {2, "c"}};
    EXPECT_EQ(walk(r.table), held);
}

}  // namespace

}  // namespace media
