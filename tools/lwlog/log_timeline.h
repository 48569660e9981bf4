#pragma once
// Where in the log its starts, stops and failures lie, for the strip on the page: a fixed number
// of runs of lines, each wider as the log grows, so that memory stays bounded for any log.

#include "tools/lwlog/log_analysis.h"

#include <cstdint>
#include <map>
#include <vector>

namespace media {

struct TimelineRun {
    std::uint64_t first_line = 0;  // the run covers [first_line, first_line + lines)
    std::uint64_t starts = 0;
    std::uint64_t starts_failed = 0;
    std::uint64_t stops = 0;
    std::uint64_t stops_failed = 0;
    std::uint64_t failures = 0;  // failed requests
    std::map<std::uint32_t, std::uint64_t> failures_by_id;
};

class LogTimeline {
public:
    void add(const LogEvent& event);
    std::uint64_t lines_per_run() const { return width_; }
    // The runs that hold something, in line order.
    std::vector<TimelineRun> runs() const;

private:
    static constexpr std::size_t most_runs = 500;
    std::uint64_t width_ = 1;
    std::vector<TimelineRun> runs_;  // run i covers lines from i * width_ + 1
};

}  // namespace media
