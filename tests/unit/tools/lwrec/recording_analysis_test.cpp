#include "tools/lwrec/recording_analysis.h"
#include "tests/unit/recorder/recording_fixture.h"
#include "tools/lwrec/recording_output.h"

#include <gtest/gtest.h>

#include <sstream>

namespace media {
namespace {

RecordingReport analyse(const RecordingBuilder& builder) {
    std::istringstream in(builder.str());
    RecordingContents contents;
    std::string error;
    EXPECT_TRUE(read_recording(in, contents, error)) << error;
    return analyse_recording(contents);
}

const CallRow& row(const RecordingReport& report, const std::string& gate, NlFunction function) {
    for (const CallRow& r : report.rows)
        if (r.gate == gate && r.function == function) return r;
    throw std::runtime_error("no row for " + gate);
}

TEST(RecordingAnalysis, BusTimePerCallByNearestRank) {
    RecordingBuilder builder;
    builder.session(1);
    // 1 to 100 ms, in a shuffled order: median 50 ms, 99th percentile 99 ms, longest 100 ms.
    for (std::uint32_t i = 0; i < 100; ++i) builder.call(1, NlFunction::NLGateRead, 0, i, (i * 37 % 100 + 1) * 1000);
    builder.call(1, NlFunction::NLGateRead, 0, 0, 7000, "nvB");
    const RecordingReport report = analyse(builder);
    const CallRow& a = row(report, "nvA", NlFunction::NLGateRead);
    EXPECT_EQ(a.calls, 100u);
    EXPECT_EQ(a.median_us, 50000u);
    EXPECT_EQ(a.p99_us, 99000u);
    EXPECT_EQ(a.longest_us, 100000u);
    const CallRow& b = row(report, "nvB", NlFunction::NLGateRead);
    EXPECT_EQ(b.median_us, 7000u);
    EXPECT_EQ(b.p99_us, 7000u);
}

TEST(RecordingAnalysis, StatusesAndFailuresAsTheModuleSeesThem) {
    const RecordingReport report = analyse(RecordingBuilder()
                                               .session(1, 1, 60000)
                                               // Only the low byte of an 8-bit answer counts.
                                               .call(1, NlFunction::NLInitMemory, 0x1200)
                                               .call(1, NlFunction::NLConfigLoad, 3, 0, 0, "plant.net")
                                               // A query's nonzero answer is a yes, no failure.
                                               .call(1, NlFunction::NLIsDrvOpened, 1)
                                               .call(1, NlFunction::NLGateWrite, 0x100c8, 2000000)
                                               .call(1, NlFunction::NLGateWrite, 0, 3000000)
                                               .session(2, 2, 0)
                                               .call(2, NlFunction::NLGateMark, 42, 0, 0, "nvX"));
    EXPECT_EQ(row(report, "", NlFunction::NLInitMemory).failures, 0u);
    EXPECT_EQ(row(report, "", NlFunction::NLConfigLoad).failures, 1u);
    EXPECT_EQ(row(report, "", NlFunction::NLIsDrvOpened).failures, 0u);
    const CallRow& write = row(report, "nvA", NlFunction::NLGateWrite);
    EXPECT_EQ(write.failures, 1u);
    EXPECT_EQ(write.statuses, (std::map<std::uint32_t, std::size_t>{{0, 1}, {200, 1}}));
    // Failures in the order of time, whichever session they came in.
    ASSERT_EQ(report.failures.size(), 3u);
    EXPECT_EQ(report.failures[0].gate, "nvX");
    EXPECT_EQ(report.failures[1].function, NlFunction::NLConfigLoad);
    EXPECT_EQ(report.failures[2].wall_ms, 62000u);
    EXPECT_EQ(report.sessions[0].failures, 2u);
    // The gates that calls name come after the calls that name none.
    EXPECT_EQ(report.rows.front().gate, "");
    EXPECT_EQ(report.rows.back().gate, "nvX");
}

TEST(RecordingAnalysis, TheReportsNameTheFailuresAndQuoteWhatCsvNeeds) {
    const RecordingReport report = analyse(RecordingBuilder()
                                               .session(1, 5, 1798252800000)
                                               .call(1, NlFunction::NLGateWrite, 200, 0, 1500, "nv,\"odd\"")
                                               .note(1, "recording stopped: the size cap of 1 MB is reached"));
    std::ostringstream text;
    print_recording_text(text, "r.nlr", report);
    EXPECT_NE(text.str().find("2026-12-26 02:40  1  NLGateWrite nv,\"odd\" 200 (1)"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("note: recording stopped: the size cap"), std::string::npos);
    std::ostringstream csv;
    print_recording_csv(csv, report);
    EXPECT_EQ(csv.str(),
              "gate,function,calls,failures,statuses,median_ms,p99_ms,longest_ms\n"
              "\"nv,\"\"odd\"\"\",NLGateWrite,1,1,200:1,1.500,1.500,1.500\n");
    std::ostringstream html;
    write_recording_html(html, "r.nlr", report);
    EXPECT_NE(html.str().find("nv,&quot;odd&quot; answered 200"), std::string::npos);
    EXPECT_EQ(html.str().find("\"odd\""), std::string::npos);
}

}  // namespace
}  // namespace media
