// The log analyser on arbitrary bytes, with and without gate names read from the same bytes as
// a configuration, and both of its reports. It must read every input to its end, and what it
// keeps must stay within its stated bounds and agree with what it counts.

#include "fuzz/fuzz_check.h"
#include "tools/lwlog/gate_names.h"
#include "tools/lwlog/log_analysis.h"
#include "tools/lwlog/report_output.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace media {

namespace {

void check(const LogReport& report, const GateNames* names) {
    FUZZ_CHECK(report.bad_lines.size() <= bad_lines_kept);
    FUZZ_CHECK(report.bad_lines.size() <= report.bad_line_count);
    FUZZ_CHECK(report.sessions.size() <= 2 * sessions_kept_each_end || report.sessions_skipped == 0);
    FUZZ_CHECK(report.sessions_skipped_at <= report.sessions.size());
    const SessionCounts& counts = report.session_counts;
    FUZZ_CHECK(counts.starts + counts.stops == report.sessions.size() + report.sessions_skipped);
    FUZZ_CHECK(counts.starts_running + counts.starts_failed <= counts.starts);
    FUZZ_CHECK(counts.stops_failed <= counts.stops);
    // Configured gates get their rows once the file is read as a log.
    if (names && report.status == LogStatus::read)
        for (const auto& gate : *names) FUZZ_CHECK(report.gates.count(gate.first) == 1);
    std::ostringstream out;
    print_text(out, "media.log", report, names != nullptr);
    print_csv(out, report);
    for (const Session& session : report.sessions)
        FUZZ_CHECK(!describe_session(session, report.frame.detailed).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream log(text);
    check(analyse_log(log), nullptr);

    std::istringstream configuration(text);
    const GateNameFile names = read_gate_names(configuration);
    AnalysisOptions options;
    options.names = &names.names;
    std::istringstream again(text);
    check(analyse_log(again, options), &names.names);
    return 0;
}

}  // namespace media
