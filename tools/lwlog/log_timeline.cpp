/*
 * Counts starts, stops and failed requests into runs of equally many log lines, picked by an
 * event's line number. When a line lies past the last allowed run, neighbouring runs are merged
 * and the width doubles, so the counts stay exact while their place gets coarser.
 */
#include "tools/lwlog/log_timeline.h"

namespace media {

namespace {

void merge_into(TimelineRun& into, const TimelineRun& from) {
    into.starts += from.starts;
    into.starts_failed += from.starts_failed;
    into.stops += from.stops;
    into.stops_failed += from.stops_failed;
    into.failures += from.failures;
    for (const auto& [id, n] : from.failures_by_id) into.failures_by_id[id] += n;
}

}  // namespace

void LogTimeline::add(const LogEvent& event) {
    const std::uint64_t index = event.line > 0 ? event.line - 1 : 0;
    // Twice as wide runs, pairs merged, until the line falls inside the last one.
    while (index / width_ >= most_runs) {
        // Rounded up so that an odd last run keeps a slot: three runs become two, the third alone
        // in the second.
        std::vector<TimelineRun> wider((runs_.size() + 1) / 2);
        for (std::size_t i = 0; i < runs_.size(); ++i) merge_into(wider[i / 2], runs_[i]);
        runs_.swap(wider);
        width_ *= 2;
    }
    const std::size_t at = static_cast<std::size_t>(index / width_);
    if (runs_.size() <= at) runs_.resize(at + 1);
    TimelineRun& run = runs_[at];
    switch (event.kind) {
    case LogEvent::Kind::start:
        ++run.starts;
        run.starts_failed += event.session->outcome == Session::Outcome::failed;
        break;
    case LogEvent::Kind::stop:
        ++run.stops;
        run.stops_failed += event.session->outcome == Session::Outcome::failed;
        break;
    case LogEvent::Kind::request_failed:
        ++run.failures;
        if (event.has_id) ++run.failures_by_id[event.id];
        break;
    }
}

std::vector<TimelineRun> LogTimeline::runs() const {
    std::vector<TimelineRun> held;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const TimelineRun& run = runs_[i];
        if (!run.starts && !run.stops && !run.failures) continue;
        held.push_back(run);
        // Set only in the copy, since each merge moves the runs.
        held.back().first_line = i * width_ + 1;
    }
    return held;
}

}  // namespace media
