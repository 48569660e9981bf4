#pragma once
// The report as one self-contained page: no script, no font, no style and no picture from
// elsewhere, so that it opens offline on any plant PC. Pictures are inline SVG: per gate, worst
// first, a stacked bar of its requests' outcomes; a strip of the log from its first line to its
// last with each start, stop and failure at its line. The text report follows in full.

#include "tools/lwlog/log_report.h"
#include "tools/lwlog/log_timeline.h"

#include <ostream>
#include <string>

namespace media {

void write_html(std::ostream& out, const std::string& file, const LogReport& report, const LogTimeline& timeline,
                bool configured);

}  // namespace media
