/*
 * Feeds made-up failures to the timeline and a small analysed log to the page writer, and checks
 * what comes out. The timeline test goes through add() and then reads the runs back, so that their
 * widening can be seen to lose no failure. The page test takes a log text through analyse_text()
 * and write_html() and searches the resulting string.
 */
#include "tools/lwlog/html_report.h"
#include "tools/lwlog/log_timeline.h"

#include "tests/unit/tools/lwlog/log_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace media {

namespace {

LogEvent failure_at(std::uint64_t line, std::uint32_t id) {
    LogEvent event;
    event.kind = LogEvent::Kind::request_failed;
    event.line = line;
    event.has_id = true;
    event.id = id;
    return event;
}

// However long the log, the strip keeps a bounded number of runs and every failure in them.
TEST(LogTimeline, WidensItsRunsAndKeepsEveryCount) {
    LogTimeline timeline;
    timeline.add(failure_at(1, 3));
    timeline.add(failure_at(2, 3));
    EXPECT_EQ(timeline.lines_per_run(), 1u);
    ASSERT_EQ(timeline.runs().size(), 2u);
    for (std::uint64_t line = 3; line <= 100000; line += 7) timeline.add(failure_at(line, 9));
    std::uint64_t failures = 0, of_3 = 0;
    for (const TimelineRun& run : timeline.runs()) {
        failures += run.failures;
        // at() throws for a run without a failure of id 3, so count() is asked first.
        of_3 += run.failures_by_id.count(3) ? run.failures_by_id.at(3) : 0;
        EXPECT_EQ((run.first_line - 1) % timeline.lines_per_run(), 0u);
    }
    EXPECT_LE(timeline.runs().size(), 500u);
    EXPECT_GT(timeline.lines_per_run(), 100000u / 500);
    EXPECT_EQ(failures, 2u + (100000 - 3) / 7 + 1);
    EXPECT_EQ(of_3, 2u);
}

TEST(HtmlReport, IsOnePageWithItsOwnPicturesAndEscapedNames) {
    // The name holds <, >, & and a double quote, which must reach the page as entities.
    const GateNames names = {{7, "nvo<Temp>&\"x\""}};
    const LogReport report = analyse_text(
        module_log(request_for(7, false) +
                   Lines{"info:    ReadMedia: read command", "error:   ReadMedia: NLGateRead: failed(5) reading id 7"}),
        &names);
    std::ostringstream page;
    write_html(page, "media.log", report, LogTimeline(), true);
    const std::string html = page.str();
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<svg class=\"bars\""), std::string::npos);
    EXPECT_NE(html.find("data-id=\"7\" data-ok=\"0\" data-failed=\"1\""), std::string::npos);
    EXPECT_NE(html.find("nvo&lt;Temp&gt;&amp;&quot;x&quot;"), std::string::npos);
    EXPECT_EQ(html.find("nvo<Temp>"), std::string::npos);
    for (const char* outside : {"<script", "http:", "https:", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    EXPECT_NE(html.find("verdict: 1 gate with failed requests"), std::string::npos);
}

}  // namespace

}  // namespace media
