/*
 * Condenses a recording into a report: one row per gate and function with statuses and bus times,
 * a summary per session, and a list of the failures. One pass over the calls fills the rows and
 * collects the durations under the same key; a second pass sorts the durations and derives the
 * percentiles. call_status and call_failed decide what counts as a failure for rows, sessions and
 * failure list alike.
 */
#include "tools/lwrec/recording_analysis.h"

#include <algorithm>
#include <type_traits>

namespace media {

namespace {

// Built from the function list, so that an NlFunction value serves as the index; the list and the
// enumeration must keep the same order.
constexpr bool query_functions[nl_function_count] = {
#define LWREC_QUERY_BOUND(name) false,
#define LWREC_QUERY_CALLED(name, type) std::is_same_v<type, NlQueryFunction>,
    NL_FUNCTION_LIST(LWREC_QUERY_BOUND, LWREC_QUERY_CALLED)
#undef LWREC_QUERY_BOUND
#undef LWREC_QUERY_CALLED
};

// Nearest rank: the smallest duration that at least the fraction of calls does not exceed.
std::uint32_t percentile(const std::vector<std::uint32_t>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    // Adding just under 1 before cutting off rounds up without lifting whole products: 10 calls at
    // 0.99 give rank 10, at 0.5 rank 5. The clamp below keeps the rank within 1 and the size.
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

}  // namespace

std::uint32_t call_status(const RecordedCall& call) {
    const std::uint8_t bytes = call_shape(call.function).result_bytes;
    // Drops the bits above the result's width: one byte of 0x1234 is 0x34. Four bytes take the
    // other branch, because shifting a 32-bit value by 32 is undefined.
    return bytes >= 4 ? call.result : call.result & ((1u << (8 * bytes)) - 1);
}

bool call_failed(const RecordedCall& call) {
    return !query_functions[static_cast<std::size_t>(call.function)] && call_status(call) != 0;
}

RecordingReport analyse_recording(const RecordingContents& contents) {
    RecordingReport report;
    report.records = contents.records;
    report.cut_at_end = contents.cut_at_end;
    report.problem = contents.problem;
    std::map<std::pair<std::string, NlFunction>, std::vector<std::uint32_t>> durations;
    std::map<std::pair<std::string, NlFunction>, CallRow> rows;
    for (const RecordedSession& session : contents.sessions) {
        SessionSummary summary;
        summary.process_id = session.process_id;
        summary.wall_ms = session.wall_ms;
        summary.last_ms = session.wall_ms;
        for (const RecordedNote& note : session.notes) summary.notes.push_back(note.text);
        for (const RecordedCall& call : session.calls) {
            // For other functions the text is not used as a gate, and their calls share a row with
            // an empty gate.
            const bool names_gate = call.function == NlFunction::NLGateMark || call_shape(call.function).buffer_at >= 0;
            const std::pair<std::string, NlFunction> key{names_gate ? call.text : std::string(), call.function};
            CallRow& row = rows[key];
            row.gate = key.first;
            row.function = call.function;
            ++row.calls;
            ++row.statuses[call_status(call)];
            durations[key].push_back(call.duration_us);
            const std::uint64_t at_ms = session.wall_ms + call.time_us / 1000;
            // Starts at the session's own time, so a session without calls ends when it began.
            summary.last_ms = std::max(summary.last_ms, at_ms + call.duration_us / 1000);
            ++summary.calls;
            if (call_failed(call)) {
                ++row.failures;
                ++summary.failures;
                report.failures.push_back(FailureEvent{at_ms, call.function, key.first, call_status(call)});
            }
        }
        report.sessions.push_back(std::move(summary));
    }
    for (auto& [key, row] : rows) {
        std::vector<std::uint32_t>& sorted = durations[key];
        std::sort(sorted.begin(), sorted.end());
        row.median_us = percentile(sorted, 0.5);
        row.p99_us = percentile(sorted, 0.99);
        // Not empty: a row and its durations are created by the same call.
        row.longest_us = sorted.back();
        report.rows.push_back(row);
    }
    // Sessions are read one after another and may overlap in time; failures in the same
    // millisecond keep their recorded order.
    std::stable_sort(report.failures.begin(), report.failures.end(),
                     [](const FailureEvent& a, const FailureEvent& b) { return a.wall_ms < b.wall_ms; });
    return report;
}

}  // namespace media
