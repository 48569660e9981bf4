/*
 * Checks the log analysis from text to report: log texts are put together from module lines, read
 * by analyse_text() or analyse_log(), and the frame, gate counts, sessions and bad lines of the
 * report are compared. Most of the work is in tables of cases, two of which are run twice, as an
 * info-level log and again through error_level() without the info lines, since the report must not
 * claim what the shorter log cannot show. Small builders such as read_request(), write_request()
 * and busy() make the lines of a request, and the shared line lists must be defined before the
 * tables built from them.
 */
#include "tests/unit/tools/lwlog/log_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace media {

namespace {

// The opening line decides: it needs both a time that can be read and its line feed. A log with
// nothing between its opening and closing lines is still a log, and text before the opening line
// makes the file something else.
TEST(LogAnalysis, TellsALogOfTheModuleFromOtherFiles) {
    const struct {
        const char* title;
        std::string data;
        LogStatus status;
    } cases[] = {
        {"empty file", "", LogStatus::not_a_log},
        {"some other text", "hello\ncreated: Thu Dec 04 09:07:03 2003\n", LogStatus::not_a_log},
        {"opening line without its line feed", opening_line, LogStatus::not_a_log},
        {"opening line without a time", "created: yesterday\n", LogStatus::not_a_log},
        {"log of no line", module_log({}), LogStatus::read},
        {"log with CR LF", module_log({"info:    OpenMedia: "}, true, "\r\n"), LogStatus::read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(analyse_text(c.data).status, c.status);
    }
    // A stream without a buffer is bad from the start; it must be told as unreadable and not be
    // taken for an empty file, which is not_a_log.
    std::istream broken(nullptr);
    EXPECT_EQ(analyse_log(broken).status, LogStatus::unreadable);
}

TEST(LogAnalysis, ReadsTheFrameOfTheLog) {
    const std::string open = std::string(opening_line) + "\n";
    const std::string read_ok = "info:    ReadMedia: NLGateRead: ok reading id ";
    const std::string answer = "info:    ReadMedia: answer:";
    const std::string open_media = "info:    OpenMedia: ";
    // The number of filler lines in the long logs is the fixture's affair, so the expected count
    // is taken from the line feeds of the same text.
    const auto line_count = [](const std::string& log) {
        return static_cast<std::uint64_t>(std::count(log.begin(), log.end(), '\n'));
    };
    // The first argument of log_unfinished_before_a_mebibyte() sets how many bytes before the
    // whole MiB the unfinished line begins. read_ok has 46 bytes: begun 10 or 46 bytes before, it
    // reaches the cap and was cut by it; begun 47 bytes before, it stops one byte short, and begun
    // at 0 it would not have been written at all. The last two therefore mean that the process
    // ended in the call.
    const struct {
        const char* title;
        std::string data;
        bool closed;
        bool unfinished;
        // In these cases cut_by_cap and ended_in_a_call exclude each other, and both need an
        // unfinished line with the closing line glued to it. A line that simply stops at the end
        // of the file is unfinished with neither flag set, as the host died before it could close
        // the log.
        bool cut_by_cap;
        bool ended_in_a_call;
        // What was written of the line, without the closing line that follows it on the same line.
        std::string unfinished_text;
        // An unfinished line counts as a line: "host died in a line" has one line feed and two
        // lines. A closing line glued to another line adds none of its own.
        std::uint64_t lines;
    } cases[] = {
        {"closed", module_log({"info:    OpenMedia: "}), true, false, false, false, "", 3},
        {"closed, CR LF", module_log({"info:    OpenMedia: "}, true, "\r\n"), true, false, false, false, "", 3},
        {"host died", module_log({"info:    OpenMedia: "}, false), false, false, false, false, "", 2},
        {"host died in a line", open + read_ok, false, true, false, false, read_ok, 2},
        // The cap of 1 MiB let the line's first item through below it and stopped a later one.
        {"cap cut a line", log_unfinished_before_a_mebibyte(10, read_ok, "\n"), true, true, true, false, read_ok,
         line_count(log_unfinished_before_a_mebibyte(10, read_ok, "\n"))},
        {"cap cut a line, CR LF", log_unfinished_before_a_mebibyte(10, answer, "\r\n"), true, true, true, false, answer,
         line_count(log_unfinished_before_a_mebibyte(10, answer, "\r\n"))},
        {"cap cut a line that reached it exactly", log_unfinished_before_a_mebibyte(read_ok.size(), read_ok, "\n"),
         true, true, true, false, read_ok, line_count(log_unfinished_before_a_mebibyte(read_ok.size(), read_ok, "\n"))},
        // The prefix alone: the cap fell right after the prefix of a line.
        {"cap cut after the prefix", log_unfinished_before_a_mebibyte(5, open_media, "\n"), true, true, true, false,
         open_media, line_count(log_unfinished_before_a_mebibyte(5, open_media, "\n"))},
        // The closing line glued to a line that no whole MiB crosses: the process ended in the call.
        {"process ended in a call", open + read_ok + closing_line + "\n", true, true, false, true, read_ok, 2},
        {"process ended in a call, CR LF", open + answer + closing_line + "\r\n", true, true, false, true, answer, 2},
        {"process ended in a call just short of a MiB",
         log_unfinished_before_a_mebibyte(read_ok.size() + 1, read_ok, "\n"), true, true, false, true, read_ok,
         line_count(log_unfinished_before_a_mebibyte(read_ok.size() + 1, read_ok, "\n"))},
        // A line that began at the cap would have been dropped whole.
        {"process ended in a call begun at a MiB", log_unfinished_before_a_mebibyte(0, read_ok, "\n"), true, true,
         false, true, read_ok, line_count(log_unfinished_before_a_mebibyte(0, read_ok, "\n"))},
        {"closing line not last", module_log({closing_line, "info:    OpenMedia: "}, false), false, false, false, false,
         "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const LogReport report = analyse_text(c.data);
        ASSERT_EQ(report.status, LogStatus::read);
        EXPECT_EQ(report.frame.opened, "Thu Dec 04 09:07:03 2003");
        EXPECT_EQ(report.frame.closed, c.closed);
        // The closing time is given just for a log that counts as closed. A closing line with
        // another line after it does not close the log and leaves the time empty.
        EXPECT_EQ(report.frame.closed_at, c.closed ? "Thu Dec 04 09:12:44 2003" : "");
        EXPECT_EQ(report.frame.last_line_unfinished, c.unfinished);
        EXPECT_EQ(report.frame.cut_by_cap, c.cut_by_cap);
        EXPECT_EQ(report.frame.ended_in_a_call, c.ended_in_a_call);
        EXPECT_EQ(report.frame.unfinished_text, c.unfinished_text);
        EXPECT_EQ(report.frame.lines, c.lines);
    }
    // An unfinished line is shown, not counted: its last items may be missing.
    const LogReport cut = analyse_text(open + "error:   ReadMedia: wrong id 7 in request" + closing_line + "\n");
    EXPECT_EQ(cut.bad_line_count, 0u);
    // The cut line reads as a complete wrong-id message for gate 7, yet no row for that gate may
    // come of it.
    EXPECT_TRUE(cut.gates.empty());
    // A closing line that is not the last line is a bad line.
    EXPECT_EQ(analyse_text(module_log({closing_line, "info:    OpenMedia: "})).bad_line_count, 1u);
}

// The log may have lost its last lines when it ends past the MiB by less than one line ending.
// With LF that is 0 bytes past, with CR LF 0 or 1; from 1 and 2 bytes on, the log is known to be
// whole.
TEST(LogAnalysis, KnowsWhenTheCapMayHaveDroppedTheLastLines) {
    const struct {
        std::size_t past;
        const char* newline;
        bool may_be_cut;
    } cases[] = {{0, "\n", true}, {1, "\n", false}, {0, "\r\n", true}, {1, "\r\n", true}, {2, "\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.past) + (c.newline[0] == '\r' ? " CR LF" : " LF"));
        const LogReport report = analyse_text(log_ending_past_a_mebibyte(c.past, c.newline));
        EXPECT_EQ(report.bad_line_count, 0u);
        EXPECT_EQ(report.frame.may_be_cut_by_cap, c.may_be_cut);
        // The write of the last line failed for good only when no line after it can be missing.
        EXPECT_EQ(report.gates.at(7).failed, c.may_be_cut ? 0u : 1u);
    }
    // A short log that was closed comes nowhere near the cap and must not be put in doubt.
    EXPECT_FALSE(analyse_text(module_log({"info:    OpenMedia: "})).frame.may_be_cut_by_cap);
}

// One request per case, in a log written at info; the error-level log is the same without its
// info lines, as the logger writes it at threshold 2.
struct RequestCase {
    const char* title;
    // These lines go between the opening line and the closing line that module_log() adds.
    Lines lines;
    // The columns are id, name, reads, failed reads, fallbacks to NLGateReadOnNet, writes, failed
    // writes, retries, wrong ids, the last failed call with its code, and one that is empty in
    // these cases. "7,,0,0,0,1,0,2,0,NLGateWrite(200)," is thus one write of gate 7 that succeeded
    // after two retries.
    const char* csv_info;  // the rows after the header
    // Without info lines the five columns from reads to failed writes are unknown and show a dash,
    // not 0. Retries, wrong ids and the last failed call come from error lines and keep their
    // values. A request that left no error line gives no row.
    const char* csv_error;
    // False leaves out the closing line, as when the host died.
    bool closed = true;
};

// request_for() gives the lines of the request as it was handed over, and the "read command" line
// marks that it is being carried out. The outcome must hold what comes after that line.
Lines read_request(unsigned id, const Lines& outcome) {
    return request_for(id, false) + Lines{"info:    ReadMedia: read command"} + outcome;
}

Lines write_request(unsigned id, const Lines& outcome) {
    return request_for(id, true) + Lines{"info:    ReadMedia: write command"} + outcome;
}

// Counts down from the first number to the last, both included, with a failed write and its retry
// line for each. busy(7, 10, 9) is two attempts and busy(7, 10, 0) is eleven; the write that ends
// the series, good or bad, is added by the caller.
Lines busy(unsigned id, int from, int to) {
    Lines lines;
    for (int n = from; n >= to; --n) {
        lines.push_back("error:   ReadMedia: NLGateWrite: failed(200) writing id " + std::to_string(id));
        lines.push_back("error:   ReadMedia: " + std::to_string(n) + " retries left");
    }
    return lines;
}

// A write begins by reading the gate, so these lines stand inside a write request and must not be
// counted as a read of gate 7.
const Lines plain_read_7 =
    dump_after("info:    ReadMedia: NLGateRead: ok reading id 7") + dump_after("info:    ReadMedia: read buffer:");
const Lines to_write = dump_after("info:    ReadMedia: buffer to write:");

// Objects at namespace scope in one file are set up in the order of their definitions, so
// plain_read_7 and to_write must stay above this table. Some rules its rows fix: a write whose
// first read fails is a failed write and no read; eleven busy attempts and a last one make one
// failed write with eleven retries; a failed call stays in its column even if the write then
// succeeds; a later failure replaces it, as for gate 8, where NLGateWrite(6) ends a series that
// began with NLGateRead(5); rows come in ascending id.
const RequestCase request_cases[] = {
    {"read done",
     read_request(7,
                  Lines{"info:    ReadMedia: NLGateRead: ok reading id 7"} + dump_after("info:    ReadMedia: answer:")),
     "7,,1,0,0,0,0,0,0,,\n", ""},
    {"read failed", read_request(7, Lines{"error:   ReadMedia: NLGateRead: failed(5) reading id 7"}),
     "7,,1,1,0,0,0,0,0,NLGateRead(5),\n", "7,,-,-,-,-,-,0,0,NLGateRead(5),\n"},
    {"read after the fallback",
     read_request(7, Lines{"info:    ReadMedia: NLGateRead: failed reading id 7 , trying NLGateReadOnNet...",
                           "info:    ReadMedia: NLGateReadOnNet: ok reading id 7"} +
                         dump_after("info:    ReadMedia: answer:")),
     "7,,1,0,1,0,0,0,0,,\n", ""},
    {"fallback failed too",
     read_request(7, Lines{"info:    ReadMedia: NLGateRead: failed reading id 7 , trying NLGateReadOnNet...",
                           "error:   ReadMedia: NLGateReadOnNet: failed(11) reading id 7"}),
     "7,,1,1,1,0,0,0,0,NLGateReadOnNet(11),\n", "7,,-,-,-,-,-,0,0,NLGateReadOnNet(11),\n"},
    {"write done",
     write_request(7, plain_read_7 + to_write + Lines{"info:    ReadMedia: NLGateWrite: ok writing id 7"}),
     "7,,0,0,0,1,0,0,0,,\n", ""},
    {"write done after two retries",
     write_request(
         7, plain_read_7 + to_write + busy(7, 10, 9) + Lines{"info:    ReadMedia: NLGateWrite: ok writing id 7"}),
     "7,,0,0,0,1,0,2,0,NLGateWrite(200),\n", "7,,-,-,-,-,-,2,0,NLGateWrite(200),\n"},
    {"write busy every time",
     write_request(7, plain_read_7 + to_write + busy(7, 10, 0) +
                          Lines{"error:   ReadMedia: NLGateWrite: failed(200) writing id 7"}),
     "7,,0,0,0,1,1,11,0,NLGateWrite(200),\n", "7,,-,-,-,-,-,11,0,NLGateWrite(200),\n"},
    {"write failed at once",
     write_request(7, plain_read_7 + to_write + Lines{"error:   ReadMedia: NLGateWrite: failed(6) writing id 7"}),
     "7,,0,0,0,1,1,0,0,NLGateWrite(6),\n", "7,,-,-,-,-,-,0,0,NLGateWrite(6),\n"},
    {"write whose read failed", write_request(7, Lines{"error:   ReadMedia: NLGateRead: failed(7) reading id 7"}),
     "7,,0,0,0,1,1,0,0,NLGateRead(7),\n", "7,,-,-,-,-,-,0,0,NLGateRead(7),\n"},
    {"write after the fallback",
     write_request(7, Lines{"info:    ReadMedia: NLGateRead: failed reading id 7 , trying NLGateReadOnNet...",
                            "info:    ReadMedia: NLGateReadOnNet: ok reading id 7"} +
                          to_write + Lines{"info:    ReadMedia: NLGateWrite: ok writing id 7"}),
     "7,,0,0,1,1,0,0,0,,\n", ""},
    {"wrong id", request_for(9, false) + Lines{"error:   ReadMedia: wrong id 9 in request"}, "9,,0,0,0,0,0,0,1,,\n",
     "9,,-,-,-,-,-,0,1,,\n"},
    {"write refused",
     request_for(7, true) + Lines{"error:   ReadMedia: write refused for id 7: item outside the 225-byte value"},
     "7,,0,0,0,1,1,0,0,,\n", "7,,-,-,-,-,-,0,0,,\n"},
    {"library not loaded",
     request_for(7, false) + Lines{"error:   ReadMedia: NL210_32.DLL not loaded: request for id 7 not carried out"}, "",
     ""},
    {"one request carried out twice",
     read_request(
         7, Lines{"info:    ReadMedia: NLGateRead: ok reading id 7"} + dump_after("info:    ReadMedia: answer:") +
                Lines{"info:    ReadMedia: read command", "error:   ReadMedia: NLGateRead: failed(5) reading id 7"}),
     "7,,2,1,0,0,0,0,0,NLGateRead(5),\n", "7,,-,-,-,-,-,0,0,NLGateRead(5),\n"},
    // The host died before the line that tells a retry from the last attempt.
    {"write cut short",
     write_request(7, plain_read_7 + to_write + Lines{"error:   ReadMedia: NLGateWrite: failed(200) writing id 7"}),
     "7,,0,0,0,0,0,0,0,NLGateWrite(200),\n", "7,,-,-,-,-,-,0,0,NLGateWrite(200),\n", false},
    {"requests for two gates",
     write_request(8, Lines{"error:   ReadMedia: NLGateRead: failed(5) reading id 8"}) +
         read_request(
             7, Lines{"info:    ReadMedia: NLGateRead: ok reading id 7"} + dump_after("info:    ReadMedia: answer:")) +
         write_request(8, dump_after("info:    ReadMedia: NLGateRead: ok reading id 8") + to_write + busy(8, 10, 10) +
                              Lines{"error:   ReadMedia: NLGateWrite: failed(6) writing id 8"}),
     "7,,1,0,0,0,0,0,0,,\n8,,0,0,0,2,2,1,0,NLGateWrite(6),\n", "8,,-,-,-,-,-,1,0,NLGateWrite(6),\n"},
};

TEST(LogAnalysis, CountsTheRequestsOfEachGate) {
    // Each case is analysed twice from the same lines. Taking out the info lines must turn
    // detailed off and change the rows to csv_error, but must not make a good line look bad at
    // either level.
    for (const RequestCase& c : request_cases) {
        SCOPED_TRACE(c.title);
        const LogReport info = analyse_text(module_log(c.lines, c.closed));
        EXPECT_TRUE(info.frame.detailed);
        EXPECT_EQ(csv_of(info), std::string(csv_header) + c.csv_info);
        const LogReport error = analyse_text(module_log(error_level(c.lines), c.closed));
        EXPECT_FALSE(error.frame.detailed);
        EXPECT_EQ(csv_of(error), std::string(csv_header) + c.csv_error);
        // The counts are unsigned, so a sum of 0 means that neither log had a bad line.
        EXPECT_EQ(info.bad_line_count + error.bad_line_count, 0u);
    }
}

TEST(LogAnalysis, CountsEveryFailedRequestAtAnyLevel) {
    // Reads and writes are unknown at the error level, but the requests that failed are not.
    const Lines lines = read_request(7, Lines{"error:   ReadMedia: NLGateRead: failed(5) reading id 7"}) +
                        write_request(7, plain_read_7 + to_write + busy(7, 10, 10) +
                                             Lines{"info:    ReadMedia: NLGateWrite: ok writing id 7"}) +
                        write_request(7, plain_read_7 + to_write + busy(7, 10, 0) +
                                             Lines{"error:   ReadMedia: NLGateWrite: failed(200) writing id 7"});
    // Two of the three requests fail, the read and the last write. The write in the middle had one
    // busy attempt, but its retry line shows that the module went on, so it is not a failure.
    EXPECT_EQ(analyse_text(module_log(lines)).gates.at(7).failed, 2u);
    // With the info lines gone, a failed(200) followed by a retry line is still one attempt of a
    // write, and one without a retry line after it is still the end of a failed request. That is
    // enough to reach the same 2.
    EXPECT_EQ(analyse_text(module_log(error_level(lines))).gates.at(7).failed, 2u);
}

// A refused request never got as far as a gate. It is counted for the log as a whole, and even the
// line that names id 7 makes no row for that gate.
TEST(LogAnalysis, CountsRefusedRequests) {
    const Lines lines = {"error:   WriteMedia: request refused: buffer of 10 bytes, 231 needed",
                         "error:   ReadMedia: no request to carry out: the last one was refused",
                         "error:   ReadMedia: cannot answer: buffer of 0 bytes, 226 needed",
                         "error:   ReadMedia: NL210_32.DLL not loaded: request for id 7 not carried out"};
    const LogReport report = analyse_text(module_log(lines));
    EXPECT_EQ(report.requests_refused, 4u);
    EXPECT_TRUE(report.gates.empty());
}

TEST(LogAnalysis, ARetryLineNeedsTheBusyWriteBeforeIt) {
    const LogReport report = analyse_text(module_log(read_request(
        7, Lines{"error:   ReadMedia: NLGateRead: failed(5) reading id 7", "error:   ReadMedia: 10 retries left"})));
    // Asserted, not just expected, because the next line reads bad_lines[0].
    ASSERT_EQ(report.bad_line_count, 1u);
    EXPECT_EQ(report.bad_lines[0].line, 7u);
    EXPECT_EQ(report.gates.at(7).retries, 0u);
}

TEST(LogAnalysis, CountsAndShowsBadLinesAndGoesOn) {
    Lines lines;
    for (int i = 0; i < 25; ++i) lines.push_back("garbage " + std::to_string(i));
    lines.push_back("error:   ReadMedia: wrong id 9 in request");
    lines.push_back("info:    ReadMedia: " + std::string(70 * 1024, 'x'));  // longer than any line of the module
    lines.push_back("error:   ReadMedia: wrong id 9 in request");
    const LogReport report = analyse_text(module_log(lines));
    // The 25 lines of noise and the overlong line, which counts once however much of it is read.
    EXPECT_EQ(report.bad_line_count, 26u);
    ASSERT_EQ(report.bad_lines.size(), bad_lines_kept);
    EXPECT_EQ(report.bad_lines[0].line, 2u);
    EXPECT_EQ(report.bad_lines[0].text, "garbage 0");
    EXPECT_EQ(report.bad_lines[0].reason, "no level word");
    // One of the two wrong-id lines comes right after the overlong line. Both being counted shows
    // that reading picks up at the next line feed and not somewhere inside the long line.
    EXPECT_EQ(report.gates.at(9).wrong_id, 2u);
    // A bad line between a busy write and its retry line leaves them together.
    const LogReport between = analyse_text(module_log(
        {"error:   ReadMedia: NLGateWrite: failed(200) writing id 7", "noise", "error:   ReadMedia: 10 retries left"}));
    EXPECT_EQ(between.gates.at(7).retries, 1u);
}

// A dump that begins as the line of the request before it is taken at a glance; whatever the
// lines around it tell must still be told.
TEST(LogAnalysis, TakesTheDumpsOfARequestWithTheLinesAroundThem) {
    // Each case holds this line, so that gates.at(7) finds a row even where no request is counted.
    // Without a command line before it, as in the cases with a damaged dump, it counts neither as
    // a read nor as a write.
    const std::string read_ok = "info:    ReadMedia: NLGateRead: ok reading id 7";
    const std::string busy = "error:   ReadMedia: NLGateWrite: failed(200) writing id 7";
    const std::string dump = "info:    ReadMedia: 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f";
    // A dump is skipped quickly, but it still has an effect. After a failed(200) it shows that no
    // retry followed, so the write is settled as failed and a later retry line is bad. A
    // WriteMedia dump between "read command" and its NLGateRead line parts the two, so that no
    // read is counted, while a bad line such as "noise" parts nothing.
    const struct {
        const char* title;
        Lines lines;
        // The four numbers at the end of a case are the bad lines of the whole log and then the
        // reads, writes and failed requests of gate 7.
        std::uint64_t bad_lines;
        std::uint64_t reads;
        std::uint64_t writes;
        std::uint64_t failed;
    } cases[] = {
        {"dumps after their heading",
         {"info:    ReadMedia: read command", read_ok, "info:    ReadMedia: answer:", dump, dump},
         0,
         1,
         0,
         0},
        {"a dump after the last attempt of a busy write, at its level",
         {"info:    ReadMedia: write command", read_ok, busy, "error:   ReadMedia: 00 01 02"},
         0,
         0,
         1,
         1},
        // The dump ended the busy write: a retry line after it has no write before it.
        {"a retry line after that dump",
         {"info:    ReadMedia: write command", read_ok, busy, "error:   ReadMedia: 00 01 02",
          "error:   ReadMedia: 3 retries left"},
         1,
         0,
         1,
         1},
        {"a retry line after a busy write, then a dump",
         {"info:    ReadMedia: write command", read_ok, busy, "error:   ReadMedia: 3 retries left", dump,
          "info:    ReadMedia: NLGateWrite: ok writing id 7"},
         0,
         0,
         1,
         0},
        {"one wrong character in a dump", {read_ok, dump, "info:    ReadMedia: 00 0g 02"}, 1, 0, 0, 0},
        {"a dump one blank short", {read_ok, "info:    ReadMedia: 00 0102"}, 1, 0, 0, 0},
        {"a dump after a bad line", {"info:    ReadMedia: read command", read_ok, "noise", dump}, 1, 1, 0, 0},
        {"a dump of the other entry point and level",
         {"info:    ReadMedia: read command", "warning: WriteMedia: 00 01", read_ok},
         0,
         0,
         0,
         0},
        {"a dump in a scope that has none", {read_ok, "info:    StopMedia: 00 01"}, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const LogReport report = analyse_text(module_log(c.lines));
        EXPECT_EQ(report.bad_line_count, c.bad_lines);
        const GateCounts& gate = report.gates.at(7);
        EXPECT_EQ(gate.reads, c.reads);
        EXPECT_EQ(gate.writes, c.writes);
        EXPECT_EQ(gate.failed, c.failed);
    }
}

TEST(LogAnalysis, ShortensTheBadLinesItShows) {
    const std::string line(500, 'z');
    const LogReport report = analyse_text(module_log({line}));
    ASSERT_EQ(report.bad_lines.size(), 1u);
    // The three dots come on top of the bad_line_shown characters, so a shortened text is three
    // longer than that limit.
    EXPECT_EQ(report.bad_lines[0].text, line.substr(0, bad_line_shown) + "...");
}

// A session case: lines and what the report says of each session, at info and at error level.
struct SessionCase {
    const char* title;
    Lines lines;
    std::vector<std::string> info;
    // Empty where the session wrote info lines alone: a start or stop that went well leaves no
    // trace in an error-level log.
    std::vector<std::string> error;
};

// Passes on whether the log has info lines, because the number of gates marked may be told just
// then: "NLGateMark failed(7) after 2 gates" at info is "NLGateMark failed(7)" at error level.
std::vector<std::string> sessions_of(const LogReport& report) {
    std::vector<std::string> shown;
    for (const Session& s : report.sessions)
        shown.push_back(std::string(s.kind == Session::Kind::start ? "start: " : "stop: ") +
                        describe_session(s, report.frame.detailed));
    return shown;
}

// Cases also take the first two lines by index, to begin a second start whose NLStartSimple then
// fails. Their order matters for that.
const Lines start_to_library = {"info:    StartMedia: current module: C:\\plant\\host.exe",
                                "info:    StartMedia: NLStartSimple: starting...",
                                "info:    StartMedia: NLStartSimple: ok"};
// The load_config line belongs to the start although its scope is not StartMedia. The two marks
// are what "after 2 gates" and "2 gates marked" are counted from.
const Lines loaded_two = {
    "info:    load_config: loaded 2 indices", "info:    StartMedia: NLConfigLoad: loaded plant.net",
    "info:    StartMedia: NLGateMark: marked nvoTemp", "info:    StartMedia: NLGateMark: marked nviSwitch"};
// NLStop is the last step and ends the session. A stop that shows earlier steps without it, and no
// failure, is told as having no outcome in the log.
const Lines full_stop = {"info:    StopMedia: NLBacktaskStop: ok", "info:    StopMedia: NLDrvClose: ok",
                         "info:    StopMedia: NLConfigUnload: ok", "info:    StopMedia: NLStop: ok"};

// Uses the line lists above and must stay below them, as they are set up in order. A session ends
// at its outcome, so two failed starts in a row are two sessions, and a second start leaves the
// one that is running as it was. A stop goes on after a failed step and gathers its failures in
// one session. Where error level leaves just two NLDrvClose failures of two stops, the repeated
// step is what parts them. "loaded 0 indices" is remembered until the start fails and then adds
// "(no gate record)".
const SessionCase session_cases[] = {
    {"running", running_start({"nvoTemp", "nviSwitch"}), {"start: running, 2 gates marked"}, {}},
    {"library start failed",
     {"info:    StartMedia: current module: C:\\plant\\host.exe", "info:    StartMedia: NLStartSimple: starting...",
      "error:   StartMedia: NLStartSimple: failed(900)"},
     {"start: NLStartSimple failed(900)"},
     {"start: NLStartSimple failed(900)"}},
    {"no configuration file",
     start_to_library + Lines{"error:   StartMedia: cannot open file C:\\plant\\lwconfig.lwc"},
     {"start: cannot open file C:\\plant\\lwconfig.lwc"},
     {"start: cannot open file C:\\plant\\lwconfig.lwc"}},
    {"bad configuration line",
     start_to_library + Lines{"error:   StartMedia: error in config file C:\\plant\\lwconfig.lwc"},
     {"start: error in config file C:\\plant\\lwconfig.lwc"},
     {"start: error in config file C:\\plant\\lwconfig.lwc"}},
    {"out of memory while loading",
     start_to_library + Lines{"error:   StartMedia: out of memory"},
     {"start: out of memory"},
     {"start: out of memory"}},
    {"configuration without records",
     start_to_library + Lines{"error:   load_config: loaded 0 indices",
                              "error:   StartMedia: error in config file C:\\plant\\lwconfig.lwc"},
     {"start: error in config file C:\\plant\\lwconfig.lwc (no gate record)"},
     {"start: error in config file C:\\plant\\lwconfig.lwc (no gate record)"}},
    {"fieldbus configuration refused",
     start_to_library + Lines{"info:    load_config: loaded 2 indices",
                              "error:   StartMedia: NLConfigLoad: failed(4) on file plant.net"},
     {"start: NLConfigLoad failed(4) on file plant.net"},
     {"start: NLConfigLoad failed(4) on file plant.net"}},
    {"third gate not marked",
     start_to_library + loaded_two + Lines{"error:   StartMedia: NLGateMark: failed(7)"},
     {"start: NLGateMark failed(7) after 2 gates"},
     {"start: NLGateMark failed(7)"}},
    {"first gate not marked",
     start_to_library +
         Lines{"info:    StartMedia: NLConfigLoad: loaded plant.net", "error:   StartMedia: NLGateMark: failed(6)"},
     {"start: NLGateMark failed(6) after 0 gates"},
     {"start: NLGateMark failed(6)"}},
    {"driver not opened",
     start_to_library + loaded_two + Lines{"error:   StartMedia: NLDrvOpen: failed(5)"},
     {"start: NLDrvOpen failed(5)"},
     {"start: NLDrvOpen failed(5)"}},
    {"task not launched",
     start_to_library + loaded_two +
         Lines{"info:    StartMedia: NLDrvOpen: ok ", "error:   StartMedia: NLBacktaskLaunch: failed(5)"},
     {"start: NLBacktaskLaunch failed(5)"},
     {"start: NLBacktaskLaunch failed(5)"}},
    {"start without an outcome",
     start_to_library + loaded_two + Lines{"info:    OpenMedia: "},
     {"start: no outcome in the log, 2 gates marked"},
     {}},
    {"a second start while running",
     running_start({"nvoTemp"}) +
         Lines{start_to_library[0], start_to_library[1], "error:   StartMedia: NLStartSimple: failed(903)"},
     {"start: running, 1 gate marked", "start: NLStartSimple failed(903)"},
     {"start: NLStartSimple failed(903)"}},
    {"two failed starts in a row",
     start_to_library + Lines{"error:   StartMedia: cannot open file lwconfig.lwc", start_to_library[0],
                              start_to_library[1], "error:   StartMedia: NLStartSimple: failed(903)"},
     {"start: cannot open file lwconfig.lwc", "start: NLStartSimple failed(903)"},
     {"start: cannot open file lwconfig.lwc", "start: NLStartSimple failed(903)"}},
    {"full stop", full_stop, {"stop: ok"}, {}},
    {"stop with failed steps",
     {"info:    StopMedia: NLBacktaskStop: ok", "error:   StopMedia: NLDrvClose: failed(5)",
      "info:    StopMedia: NLConfigUnload: ok", "error:   StopMedia: NLStop: failed(904)"},
     {"stop: NLDrvClose failed(5), NLStop failed(904)"},
     {"stop: NLDrvClose failed(5), NLStop failed(904)"}},
    {"library kept while its task may run",
     {"error:   StopMedia: NLBacktaskStop: failed(61)", "info:    StopMedia: NLDrvClose: ok",
      "info:    StopMedia: NLConfigUnload: ok",
      "error:   StopMedia: NLStop: not called, the background task may still run: NL210_32.DLL stays loaded"},
     {"stop: NLBacktaskStop failed(61), NLStop not called (the task may still run)"},
     {"stop: NLBacktaskStop failed(61), NLStop not called (the task may still run)"}},
    {"stops back to back",
     {"error:   StopMedia: NLDrvClose: failed(5)", "info:    StopMedia: NLConfigUnload: ok",
      "info:    StopMedia: NLStop: ok", "error:   StopMedia: NLDrvClose: failed(5)",
      "info:    StopMedia: NLConfigUnload: ok", "info:    StopMedia: NLStop: ok"},
     {"stop: NLDrvClose failed(5)", "stop: NLDrvClose failed(5)"},
     {"stop: NLDrvClose failed(5)", "stop: NLDrvClose failed(5)"}},
    {"nothing to stop", {"error:   StopMedia: Nothing to do"}, {"stop: nothing to do"}, {"stop: nothing to do"}},
    {"nothing to stop after a failed start",
     {"error:   StartMedia: NLStartSimple: failed(900)", "error:   StopMedia: Nothing to do", "info:    CloseMedia: "},
     {"start: NLStartSimple failed(900)", "stop: nothing to do"},
     {"start: NLStartSimple failed(900)", "stop: nothing to do"}},
    {"stop cut short", {"info:    StopMedia: NLBacktaskStop: ok"}, {"stop: no outcome in the log"}, {}},
};

TEST(LogAnalysis, FollowsTheStartAndStopSessions) {
    for (const SessionCase& c : session_cases) {
        // Names the case in a failure message, as one loop body serves the whole table.
        SCOPED_TRACE(c.title);
        EXPECT_EQ(sessions_of(analyse_text(module_log(c.lines))), c.info);
        EXPECT_EQ(sessions_of(analyse_text(module_log(error_level(c.lines)))), c.error);
    }
}

TEST(LogAnalysis, NumbersTheSessionsByTheirFirstLine) {
    const LogReport report = analyse_text(module_log(Lines{"info:    OpenMedia: "} + running_start({"a"}) + full_stop));
    ASSERT_EQ(report.sessions.size(), 2u);
    EXPECT_EQ(report.sessions[0].line, 3u);
    EXPECT_EQ(report.sessions[1].line, 11u);
    EXPECT_EQ(report.session_counts.starts_running, 1u);
    EXPECT_EQ(report.session_counts.stops, 1u);
}

TEST(LogAnalysis, KeepsTheFirstAndLastSessionsOfALongLog) {
    Lines lines;
    // Each round gives two sessions, a failed start and a stop with nothing to do, 260 in all. The
    // code in failed() is the number of the round, which lets the checks below tell which sessions
    // were kept.
    for (int i = 0; i < 130; ++i) {
        lines.push_back("error:   StartMedia: NLStartSimple: failed(" + std::to_string(i) + ")");
        lines.push_back("error:   StopMedia: Nothing to do");
    }
    const LogReport report = analyse_text(module_log(lines));
    // The counts cover the sessions that were skipped as well.
    EXPECT_EQ(report.session_counts.starts, 130u);
    EXPECT_EQ(report.session_counts.starts_failed, 130u);
    EXPECT_EQ(report.session_counts.stops, 130u);
    ASSERT_EQ(report.sessions.size(), 2 * sessions_kept_each_end);
    EXPECT_EQ(report.sessions_skipped, 260 - 2 * sessions_kept_each_end);
    // The index in the list before which the skipped sessions belong, so that a reader of the
    // report can show the gap in the right place.
    EXPECT_EQ(report.sessions_skipped_at, sessions_kept_each_end);
    EXPECT_EQ(report.sessions.front().failure, "NLStartSimple failed(0)");
    // The first session after the gap. Start number i is session 2 * i, so 105 is session 210,
    // which with 50 kept at the end is the first of the last 50 among 260.
    EXPECT_EQ(report.sessions[sessions_kept_each_end].failure, "NLStartSimple failed(105)");
    EXPECT_EQ(report.sessions.back().outcome, Session::Outcome::nothing_to_do);
}

// Marked in ascending id: the configuration tells which gate a failed NLGateMark was on, unless
// the log cannot show it or the gates marked are not the configured ones.
TEST(LogAnalysis, NamesTheGateAFailedMarkWasOn) {
    // Ids count up here as the gates are marked, so after two marks the third entry is the gate
    // that failed.
    const GateNames plant = {{1, "nvoTemp"}, {2, "nviSwitch"}, {3, "nviPair"}};
    const GateNames other = {{1, "nvoTemp"}, {2, "nvoLevel"}, {3, "nviPair"}};
    const GateNames two = {{1, "nvoTemp"}, {2, "nviSwitch"}};
    const Lines third_fails = start_to_library + loaded_two + Lines{"error:   StartMedia: NLGateMark: failed(42)"};
    const struct {
        const char* title;
        Lines lines;
        const GateNames* names;
        std::string shown;
        // Empty where no contradiction is reported. With two gates configured, both marks agree
        // and there is no third gate to name, so the text says that the gate is not known while
        // this stays empty. A start that runs with fewer gates than configured does fill it.
        std::string mismatch;
    } cases[] = {
        {"no configuration", third_fails, nullptr, "start: NLGateMark failed(42) after 2 gates", ""},
        {"the configuration of the log", third_fails, &plant,
         "start: NLGateMark failed(42) on id 3 \"nviPair\", after 2 gates", ""},
        {"another plant's configuration", third_fails, &other,
         "start: NLGateMark failed(42) after 2 gates (which gate is not known: the gates marked do not match the "
         "configuration)",
         "line 8 marks \"nviSwitch\" as gate 2, the configuration has id 2 \"nvoLevel\""},
        {"fewer gates configured than marked", third_fails, &two,
         "start: NLGateMark failed(42) after 2 gates (which gate is not known: the gates marked do not match the "
         "configuration)",
         ""},
        {"an error-level log", error_level(third_fails), &plant,
         "start: NLGateMark failed(42) (which gate is not known: without info lines the log does not show how many "
         "were marked)",
         ""},
        {"running with every gate", running_start({"nvoTemp", "nviSwitch", "nviPair"}), &plant,
         "start: running, 3 gates marked", ""},
        {"running with fewer gates", running_start({"nvoTemp", "nviSwitch"}), &plant, "start: running, 2 gates marked",
         "marked 2 gates, the configuration has 3"},
    };
    for (const auto& c : cases) {
        const LogReport report = analyse_text(module_log(c.lines), c.names);
        ASSERT_EQ(report.sessions.size(), 1u) << c.title;
        EXPECT_EQ(sessions_of(report), Lines{c.shown}) << c.title;
        EXPECT_EQ(report.sessions[0].mismatch, c.mismatch) << c.title;
        // Each log holds one start, so the count is 1 exactly when its session has a mismatch, and
        // configuration_mismatch() must agree with both.
        EXPECT_EQ(report.session_counts.starts_not_matching, c.mismatch.empty() ? 0u : 1u) << c.title;
        EXPECT_EQ(configuration_mismatch(report).empty(), c.mismatch.empty()) << c.title;
    }
}

// What counts is how a request or session ended. Busy attempts leave error lines, but a write that
// then succeeded is no failure; a wrong id and a refused request are, even though no gate was read
// or written.
TEST(LogAnalysis, TellsAFailureFromALogWithout) {
    const struct {
        const char* title;
        Lines lines;
        bool failures;
    } cases[] = {
        {"start and stop", running_start({"a"}) + full_stop, false},
        {"retries that ended well",
         write_request(
             7, plain_read_7 + to_write + busy(7, 10, 9) + Lines{"info:    ReadMedia: NLGateWrite: ok writing id 7"}),
         false},
        {"a failed start", start_to_library + Lines{"error:   StartMedia: cannot open file C:\\lwconfig.lwc"}, true},
        {"a stop with a failed step",
         {"error:   StopMedia: NLDrvClose: failed(5)", "info:    StopMedia: NLStop: ok"},
         true},
        {"a failed read", read_request(7, Lines{"error:   ReadMedia: NLGateRead: failed(5) reading id 7"}), true},
        {"a wrong id", request_for(9, false) + Lines{"error:   ReadMedia: wrong id 9 in request"}, true},
        {"a refused request",
         request_for(7, false) + Lines{"error:   ReadMedia: NL210_32.DLL not loaded: request for id 7 not carried out"},
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(holds_failures(analyse_text(module_log(c.lines))), c.failures) << c.title;
}

// What a live view and the page's strip are told, in log order, as the lines come.
TEST(LogAnalysis, TellsEachSessionAndFailureAsItComes) {
    std::vector<std::string> told;
    AnalysisOptions options;
    // A failed request carries its id, if it has one, and the text of the failure; any other event
    // here carries a session, so e.session is read on that side alone.
    options.on_event = [&](const LogEvent& e) {
        told.push_back(std::to_string(e.line) + " " +
                       (e.kind == LogEvent::Kind::request_failed
                            ? (e.has_id ? "id " + std::to_string(e.id) + ": " : std::string()) + e.what
                            : describe_session(*e.session, true)));
    };
    // Five things are worth telling: the start, the failed read, the failed write, the wrong id
    // and the stop. The busy attempt with 0 retries left is not told by itself, as the write went
    // on after it.
    std::istringstream in(module_log(
        running_start({"a"}) + read_request(7, Lines{"error:   ReadMedia: NLGateRead: failed(5) reading id 7"}) +
        write_request(7, plain_read_7 + to_write + busy(7, 0, 0) +
                             Lines{"error:   ReadMedia: NLGateWrite: failed(200) writing id 7"}) +
        request_for(9, false) + Lines{"error:   ReadMedia: wrong id 9 in request"} + full_stop));
    analyse_log(in, options);
    ASSERT_EQ(told.size(), 5u);
    // The line number is that of the session's first line, 2, although the outcome comes some
    // lines later.
    EXPECT_EQ(told[0], "2 running, 1 gate marked");
    EXPECT_NE(told[1].find(" id 7: NLGateRead failed(5)"), std::string::npos) << told[1];
    EXPECT_NE(told[2].find(" id 7: NLGateWrite failed(200)"), std::string::npos) << told[2];
    EXPECT_NE(told[3].find(" id 9: wrong id"), std::string::npos) << told[3];
    EXPECT_NE(told[4].find(" ok"), std::string::npos) << told[4];
}

TEST(LogAnalysis, NamesTheGatesOfTheConfiguration) {
    std::istringstream config(
        "plant.net\n"
        "7,nvoTemp,1,0,2,0,0,0,0,0,0,0,0\r,\n"
        "3, nvi \"Lamp\",11,0,0,1,3,0,0,0,0,0,0,\n"
        "bad line\n"
        "7,other,1,0,2,0,0,0,0,0,0,0,0,\n"
        "5,unended,1,0,2,0,0,0,0,0,0,0,0");
    // The first line names the fieldbus file and holds no gate. Id 7 comes twice and keeps its
    // first name, nvoTemp, and the last record, which is not ended like the others, gives no gate
    // 5.
    const GateNameFile names = read_gate_names(config);
    EXPECT_EQ(names.bad_records, 1u);
    const LogReport report = analyse_text(
        module_log({"error:   ReadMedia: wrong id 9 in request", "error:   ReadMedia: wrong id 7 in request"}),
        &names.names);
    // Gate 3 has a row because it is configured, though no line of the log speaks of it. Its name
    // keeps the leading blank and is quoted, with its own quotes doubled. Gate 9 is known from the
    // log alone and has no name. The dashes are there because the log has no info lines.
    EXPECT_EQ(csv_of(report), std::string(csv_header) +
                                  "3,\" nvi \"\"Lamp\"\"\",-,-,-,-,-,0,0,,\n"
                                  "7,nvoTemp,-,-,-,-,-,0,1,,\n"
                                  "9,,-,-,-,-,-,0,1,,\n");
    EXPECT_FALSE(report.gates.at(9).configured);
}

}  // namespace

}  // namespace media
