#pragma once
// What lwrec reports of a recording: per gate and function the calls, the statuses seen, the bus
// time per call (median, 99th percentile, longest) and the failures; each session with its notes;
// every failure with its time, for the failures over time.

#include "recorder/recording_read.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace media {

struct CallRow {
    std::string gate;  // "" for a function that names no gate
    NlFunction function = NlFunction::NLGateRead;
    std::size_t calls = 0;
    std::size_t failures = 0;
    std::map<std::uint32_t, std::size_t> statuses;  // status -> calls that answered it
    std::uint32_t median_us = 0;
    std::uint32_t p99_us = 0;
    std::uint32_t longest_us = 0;
};

struct FailureEvent {
    std::uint64_t wall_ms = 0;  // UTC milliseconds since 1970
    NlFunction function = NlFunction::NLGateRead;
    std::string gate;
    std::uint32_t status = 0;
};

struct SessionSummary {
    std::uint32_t process_id = 0;
    std::uint64_t wall_ms = 0;
    std::uint64_t last_ms = 0;  // when its last call ended
    std::size_t calls = 0;
    std::size_t failures = 0;
    std::vector<std::string> notes;
};

struct RecordingReport {
    std::vector<SessionSummary> sessions;
    std::vector<CallRow> rows;           // by gate (none first), then in the order of the name list
    std::vector<FailureEvent> failures;  // in time order
    std::size_t records = 0;
    bool cut_at_end = false;
    std::string problem;
};

// The status a call answered, cut to the width of the function's result.
std::uint32_t call_status(const RecordedCall& call);
// A nonzero status of a function whose status tells success (not a query's yes or no).
bool call_failed(const RecordedCall& call);

RecordingReport analyse_recording(const RecordingContents& contents);

}  // namespace media
