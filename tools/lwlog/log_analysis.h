#pragma once
// The log analyser: reads a "media.log" in one streaming pass and reports its frame, sessions and
// per-gate counts. Never throws for bad input: a line it cannot read is counted and kept as an
// example, and the analysis goes on.

#include "tools/lwlog/gate_names.h"
#include "tools/lwlog/log_report.h"

#include <cstddef>
#include <istream>

namespace media {

struct AnalysisOptions {
    // Names of the configured gates; each gets a row even when the log never mentions it.
    const GateNames* names = nullptr;
};

// A long log keeps this many sessions from its beginning and as many from its end.
constexpr std::size_t sessions_kept_each_end = 50;
// Bad lines kept as examples; all of them are counted.
constexpr std::size_t bad_lines_kept = 20;
// A bad line is shown up to this many characters.
constexpr std::size_t bad_line_shown = 160;

LogReport analyse_log(std::istream& in, const AnalysisOptions& options = {});

}  // namespace media
