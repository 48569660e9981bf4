#pragma once
// How lwlog prints a report: a text for people, or the per-gate table as CSV.

#include "tools/lwlog/log_report.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace media {

// id,name,reads,read_failures,fallbacks,writes,write_failures,retries,wrong_id,last_failure
// One row per id in ascending order; a count the log cannot show is "-".
void print_csv(std::ostream& out, const LogReport& report);

// The frame, the sessions, the gates with the worst first, the bad lines and a one-line verdict.
// `configured` says whether names came from a configuration, to mark the ids it lacks.
void print_text(std::ostream& out, const std::string& file, const LogReport& report, bool configured);

// What became of one session: "running, 12 gates marked", "NLGateMark failed(7) after 3 gates",
// "NLDrvClose failed(5), NLStop failed(904)", "ok", "nothing to do", "no outcome in the log".
std::string describe_session(const Session& session, bool detailed);

// The gates in the order of the report: most failed requests plus requests for ids that no gate
// has, then most retries, then most fallbacks, then ascending id.
using GateRows = std::vector<std::pair<std::uint32_t, const GateCounts*>>;
GateRows worst_first(const LogReport& report);

// The last line of the text report, without "verdict: ".
std::string verdict(const LogReport& report);

// The verdict holds a failure: a failed request, a failed start or a stop with failed steps.
bool holds_failures(const LogReport& report);

// The size cap cut the log, or may have: what it dropped may hold failures.
bool cut_by_cap(const LogReport& report);

// The warning that the log and the configuration seem to be of different plants; "" when the
// gates that every start marked match the configuration.
std::string configuration_mismatch(const LogReport& report);

}  // namespace media
