// StartMedia with 100,000 gates, logging at info: the configuration load, the marking of every
// gate and a line for each, on a fresh ModuleState and a fresh simulator each time. Floors in the
// same run: the same bytes as the same number of flushed lines written straight to a file, and
// those lines plus the library calls of the start made straight.

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/flushed_lines.h"
#include "log/logger.h"
#include "host/module_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace media;

namespace {

constexpr std::uint32_t gate_count = 100000;
constexpr std::uint32_t host_instance = 0x00400000u;

// One start on a state of its own, which the stop and its destruction then take down.
struct Start {
    std::unique_ptr<Logger> logger = make_file_logger(log_everything);
    ModuleState state;
    Start() { state.logger = logger.get(); }
    ~Start() {
        stop_media(state);
        state.logger = nullptr;
    }
};

void start(benchmark::State& run) {
    for (auto _ : run) {
        run.PauseTiming();
        auto start = std::make_unique<Start>();
        run.ResumeTiming();
        if (start_media(start->state) != 0) run.SkipWithError("StartMedia failed");
        run.PauseTiming();
        start.reset();
        run.ResumeTiming();
    }
    run.SetItemsProcessed(run.iterations() * gate_count);
}

// The lines of one start, as the logger stores them, without the opening line.
std::vector<std::string> lines_of_one_start() {
    { Start once; start_media(once.state); }
    std::vector<std::string> lines = split_lines(read_file("media.log"));
    lines.erase(lines.begin());
    lines.pop_back();  // the closing line
    return lines;
}

void lines_floor(benchmark::State& run) {
    const std::vector<std::string> lines = lines_of_one_start();
    FlushedLines file("floor.log");
    for (auto _ : run) file.write(lines);
    run.counters["lines"] = static_cast<double>(lines.size());
    run.SetItemsProcessed(run.iterations() * gate_count);
}

// The library's part of a start, called straight: initialise, load the network file, mark every
// gate, convert, open the driver and launch the task.
void library_calls(DirectLibrary& library, const std::vector<std::string>& names) {
    library.init_memory();
    library.config_load(plant_network_file, 0, 0, 0, 0);
    for (const std::string& name : names) library.gate_mark(name.c_str(), 0, 0, host_instance);
    library.do_convert(0);
    library.drv_open(0);
    library.backtask_launch(10, 1, 10);
}

void lines_and_library_floor(benchmark::State& run, std::vector<std::string> names) {
    const std::vector<std::string> lines = lines_of_one_start();
    DirectLibrary library;
    FlushedLines file("floor.log");
    for (auto _ : run) {
        library_calls(library, names);
        file.write(lines);
    }
    run.SetItemsProcessed(run.iterations() * gate_count);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ScratchDir dir("start");
    std::vector<BenchGate> gates;
    std::vector<std::string> names;
    for (std::uint32_t id = 1; id <= gate_count; ++id) {
        gates.push_back(filler_gate(id));
        names.push_back(gates.back().name);
    }
    write_plant(gates);
    const std::string name = "start/" + std::to_string(gate_count);
    benchmark::RegisterBenchmark(name.c_str(), start)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/floor").c_str(), lines_floor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/floor-with-library").c_str(), lines_and_library_floor, names)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
