#pragma once
// Watches a "media.log" that the module is writing: each failure as it arrives, a one-line summary
// every interval, a new section when the file begins anew (the module loaded again), and at
// Ctrl-C the full report of the section in progress. The file is only read, and never held open
// between two reads, so the module can always write, truncate or create it.

#include "tools/lwlog/gate_names.h"
#include "tools/lwlog/log_report.h"

#include "tools/lwlog/log_analysis.h"

#include <functional>
#include <ostream>
#include <string>

namespace media {

struct FollowOptions {
    std::string file;
    const GateNames* names = nullptr;  // from --config
    unsigned interval_seconds = 10;    // between two summary lines
    unsigned poll_milliseconds = 200;  // between two looks at the file
    // Told every event of the analysis, and when a section begins afresh.
    std::function<void(const LogEvent&)> on_event;
    std::function<void()> on_section;
};

// Follows until Ctrl-C; returns the report of the last section, the one printed at the end.
LogReport follow_log(const FollowOptions& options, std::ostream& out);

// "3 starts (1 running, 2 failed), 1 stop (0 with failed steps), 40 requests (2 failed), 5 retries"
std::string summary_line(const LogReport& report);

}  // namespace media
