#pragma once
// lwrec's three forms of a report: text for the console, CSV of the per-gate table for a
// spreadsheet, and one self-contained HTML page with the bus times and failures over time.

#include "tools/lwrec/recording_analysis.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace media {

// UTC, "2026-12-26 02:33:10.123".
std::string utc_time_text(std::uint64_t wall_ms);

void print_recording_text(std::ostream& out, const std::string& file, const RecordingReport& report);
void print_recording_csv(std::ostream& out, const RecordingReport& report);
void write_recording_html(std::ostream& out, const std::string& file, const RecordingReport& report);

}  // namespace media
