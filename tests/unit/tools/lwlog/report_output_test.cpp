#include "tests/unit/tools/lwlog/log_fixture.h"

#include <gtest/gtest.h>

namespace media {

namespace {

// Three gates: 8 failed twice, 7 is busy, 9 only asked for.
const Lines three_gates = {
    "info:    ReadMedia: read command",
    "info:    ReadMedia: NLGateRead: ok reading id 7",
    "info:    ReadMedia: write command",
    "info:    ReadMedia: NLGateRead: ok reading id 7",
    "error:   ReadMedia: NLGateWrite: failed(200) writing id 7",
    "error:   ReadMedia: 10 retries left",
    "info:    ReadMedia: NLGateWrite: ok writing id 7",
    "error:   ReadMedia: wrong id 9 in request",
    "info:    ReadMedia: read command",
    "error:   ReadMedia: NLGateRead: failed(5) reading id 8",
    "info:    ReadMedia: read command",
    "info:    ReadMedia: NLGateRead: failed reading id 8 , trying NLGateReadOnNet...",
    "error:   ReadMedia: NLGateReadOnNet: failed(11) reading id 8",
};

TEST(ReportOutput, TextShowsTheWorstGatesFirstInAlignedColumns) {
    GateNames names = {{7, "nvoTemp"}, {8, "nviSwitch"}, {10, "nviLamp"}};
    const std::string text = text_of(analyse_text(module_log(three_gates), &names), true);
    const std::string table =
        "gates: 4 ids, worst first\n"
        "  id  failed  reads  read_failures  fallbacks  writes  write_failures  retries  wrong_id  last_failure"
        "         name\n"
        "   8       2      2              2          1       0               0        0         0  "
        "NLGateReadOnNet(11)  nviSwitch\n"
        "   9       0      0              0          0       0               0        0         1  -"
        "                    (not configured)\n"
        "   7       0      1              0          0       1               0        1         0  "
        "NLGateWrite(200)     nvoTemp\n"
        "  10       0      0              0          0       0               0        0         0  -"
        "                    nviLamp\n";
    EXPECT_NE(text.find(table), std::string::npos) << text;
    EXPECT_NE(text.find("\nverdict: 1 gate with failed requests, the worst id 8 (2 failed); 1 request for ids that "
                        "no gate has; 1 write retry\n"),
              std::string::npos)
        << text;
}

TEST(ReportOutput, TextAtTheErrorLevelShowsWhatIsUnknown) {
    const std::string text = text_of(analyse_text(module_log(error_level(three_gates))));
    EXPECT_NE(text.find("level      warning or error: only failures are in the log"), std::string::npos) << text;
    EXPECT_NE(text.find("   8       2      -              -          -       -               -        0         0  "
                        "NLGateReadOnNet(11)\n"),
              std::string::npos)
        << text;
}

TEST(ReportOutput, TextTellsHowTheLogEnds) {
    const struct {
        std::string log;
        const char* frame_line;
        const char* verdict;
    } cases[] = {
        {module_log({"info:    OpenMedia: "}), "  last line  complete\n", "verdict: no failure in the log\n"},
        {module_log({"error:   StopMedia: Nothing to do"}), "  level      warning or error",
         "verdict: no failure in the log at this level\n"},
        {module_log({"info:    OpenMedia: "}, false),
         "  closed     missing: the host ended without unloading the module", "verdict: no closing line\n"},
        {log_unfinished_before_a_mebibyte(10, "info:    ReadMedia: answer:", "\n"),
         "  last line  unfinished, cut by the size cap: \"info:    ReadMedia: answer:\"\n",
         "verdict: the size cap cut the log\n"},
        {std::string(opening_line) + "\ninfo:    ReadMedia: answer:" + closing_line + "\n",
         "  last line  unfinished, the process ended in the middle of a call: \"info:    ReadMedia: answer:\"\n",
         "verdict: the process ended in the middle of a call\n"},
        {log_ending_past_a_mebibyte(0, "\n"),
         "  last line  complete, at a whole MiB: the size cap may have dropped the lines after it\n",
         "verdict: the size cap may have cut the log\n"},
        {module_log({"info:    StartMedia: NLGateMark: failed(7)", "x", "error:   StopMedia: NLStop: failed(904)"}),
         "  line 2        StartMedia  NLGateMark failed(7) after 0 gates\n",
         "verdict: 1 bad line; 1 of 1 start failed; 1 stop with failed steps\n"},
    };
    for (const auto& c : cases) {
        const std::string text = text_of(analyse_text(c.log));
        EXPECT_NE(text.find(c.frame_line), std::string::npos) << text;
        EXPECT_NE(text.find(c.verdict), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.rfind("\nverdict: ") + 1), c.verdict);
    }
}

TEST(ReportOutput, CsvQuotesOnlyWhatNeedsIt) {
    GateNames names = {{1, "plain name"}, {2, "say \"hi\""}, {3, "cr\r"}};
    EXPECT_EQ(csv_of(analyse_text(module_log({"info:    OpenMedia: "}), &names)),
              std::string(csv_header) +
                  "1,plain name,0,0,0,0,0,0,0,,\n2,\"say \"\"hi\"\"\",0,0,0,0,0,0,0,,\n"
                  "3,\"cr\r\",0,0,0,0,0,0,0,,\n");
}

}  // namespace

}  // namespace media
