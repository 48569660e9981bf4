/*
 * Collects the outcome and duration of each polled request and prints them as a table.
 * PollSummary::add enters every request twice, in its gate's tally and in the overall one, so the
 * last row needs no summing when printed. The heading and print_row set the same column widths
 * separately, and a change to one needs the same change in the other.
 */
#include "tools/mediahost/poll_summary.h"

#include "tools/mediahost/answer_output.h"

#include <iomanip>

namespace media {

namespace {

constexpr std::size_t name_width = 20;

void print_row(std::ostream& out, const std::string& id, const std::string& name, const RequestTally& t,
               bool fallbacks_known) {
    // A longer name keeps its first 17 characters and gets three dots, which fills the 20 columns
    // exactly.
    const std::string shown = name.size() > name_width ? name.substr(0, name_width - 3) + "..." : name;
    out << "  " << std::left << std::setw(10) << id << ' ' << std::setw(name_width) << shown << std::right
        << std::setw(9) << t.requests << std::setw(8) << t.failed << std::setw(10)
        << (fallbacks_known ? std::to_string(t.fallbacks) : "-");
    // Without requests there are no times to show, and the mean would divide by zero.
    if (t.requests == 0) {
        out << '\n';
        return;
    }
    out << std::setw(11) << milliseconds_text(t.shortest_ms) << std::setw(10)
        << milliseconds_text(t.total_ms / static_cast<double>(t.requests)) << std::setw(11)
        << milliseconds_text(t.longest_ms) << '\n';
}

}  // namespace

void RequestTally::add(bool ok, bool fell_back, double duration_ms) {
    // The first request sets both extremes: measured against the initial 0, the shortest time
    // would never rise above 0.
    if (requests == 0 || duration_ms < shortest_ms) shortest_ms = duration_ms;
    if (requests == 0 || duration_ms > longest_ms) longest_ms = duration_ms;
    ++requests;
    failed += ok ? 0 : 1;
    fallbacks += fell_back ? 1 : 0;
    total_ms += duration_ms;
}

void PollSummary::add(std::uint32_t id, const std::string& name, bool ok, bool fell_back, double duration_ms) {
    // The first use of an id creates a zeroed tally. The name is stored anew each time, so the
    // latest one is printed.
    auto& gate = gates_[id];
    gate.first = name;
    gate.second.add(ok, fell_back, duration_ms);
    overall_.add(ok, fell_back, duration_ms);
}

void PollSummary::print(std::ostream& out, std::size_t rounds, bool fallbacks_known) const {
    out << "poll summary: " << rounds << " round(s), " << overall_.requests << " request(s), " << overall_.failed
        << " failed\n"
        << "  " << std::left << std::setw(10) << "id" << ' ' << std::setw(name_width) << "name" << std::right
        << std::setw(9) << "requests" << std::setw(8) << "failed" << std::setw(10) << "fallbacks" << std::setw(11)
        << "shortest" << std::setw(10) << "mean" << std::setw(11) << "longest"
        << "  (ms)\n";
    // The map is ordered by id, so rows come in ascending numeric order whatever the order of
    // polling.
    for (const auto& gate : gates_)
        print_row(out, std::to_string(gate.first), gate.second.first, gate.second.second, fallbacks_known);
    print_row(out, "all", "", overall_, fallbacks_known);
}

}  // namespace media
