#pragma once
// A figure and its floor timed in one benchmark, in turns, so that both meet the same load of the
// machine, as the Wine leg times them. Timed as two benchmarks, each repetition of one runs for
// half a second beside nothing of the other, and whatever else runs on the machine in that half
// second decides their ratio as much as the module does.
//
// Each turn times a block of `units` (pairs, starts, loads) of each. The benchmark's time is the
// figure's per block, which Google Benchmark needs to choose the number of turns; the counters
// "figure_ns" and "floor_ns" are their times per unit, which scripts/plot-bench reads as the
// figure and its floor. Register it with UseManualTime().

#include <benchmark/benchmark.h>

namespace media {

// `figure` and `floor` each time one block of their work (what they set up and take down around
// it untimed) and return its nanoseconds per unit.
template <class Figure, class Floor>
void time_beside_floor(benchmark::State& run, unsigned units, Figure&& figure, Floor&& floor) {
    double figure_ns = 0;
    double floor_ns = 0;
    bool floor_first = false;  // each goes first in every other turn
    for (auto _ : run) {
        if (floor_first) floor_ns += floor();
        const double turn_ns = figure();
        if (!floor_first) floor_ns += floor();
        floor_first = !floor_first;
        figure_ns += turn_ns;
        run.SetIterationTime(turn_ns * units / 1e9);
    }
    run.counters["figure_ns"] = benchmark::Counter(figure_ns, benchmark::Counter::kAvgIterations);
    run.counters["floor_ns"] = benchmark::Counter(floor_ns, benchmark::Counter::kAvgIterations);
}

}  // namespace media
