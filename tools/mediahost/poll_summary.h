#pragma once
// The tally of a poll: per gate and overall, the requests, those that failed, the reads that
// needed the fallback on the net, and the shortest, mean and longest time of a request.

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace media {

struct RequestTally {
    std::size_t requests = 0;
    std::size_t failed = 0;
    std::size_t fallbacks = 0;
    double shortest_ms = 0;
    double longest_ms = 0;
    double total_ms = 0;

    void add(bool ok, bool fell_back, double duration_ms);
};

class PollSummary {
public:
    void add(std::uint32_t id, const std::string& name, bool ok, bool fell_back, double duration_ms);
    // The table, 100 columns at most; fallbacks as "-" when the log does not hold the lines that
    // tell them (logging below info).
    void print(std::ostream& out, std::size_t rounds, bool fallbacks_known) const;

private:
    std::map<std::uint32_t, std::pair<std::string, RequestTally>> gates_;
    RequestTally overall_;
};

}  // namespace media
