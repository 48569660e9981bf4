// StartMedia with 1,000, 10,000 and 100,000 gates, at info and with logging off: the library's
// load and binding, the configuration load, the marking of every gate (and a line for each at
// info), on a fresh ModuleState and a freshly loaded simulator each time. Floor in turns with it:
// what no start can do without, made straight: the library loaded and its 124 names looked up,
// "lwconfig.lwc" read in blocks, the library's start calls, and at info the start's lines written
// and flushed one by one. Neither a start nor a floor times its teardown (the stop, the library's
// memory freed, its unload).

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/beside_floor.h"
#include "bench/support/flushed_lines.h"
#include "bench/support/time_per_unit.h"
#include "host/module_state.h"
#include "log/logger.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace media;

namespace {

constexpr std::uint32_t gate_counts[] = {1000, 10000, 100000};

// Each size has a directory of its own with its "lwconfig.lwc" and network file; a benchmark
// works in the directory of its size.
std::string plant_dir(std::uint32_t gates) { return "plant-" + std::to_string(gates); }

struct Plant {
    std::uint32_t gates;
    std::filesystem::path dir;
    std::vector<std::string> names;
    void enter() const { std::filesystem::current_path(dir); }
};

struct Mode {
    const char* name;  // "" at info, "/off" with logging off
    const char* settings;
    bool writes_lines;
};
constexpr Mode modes[] = {{"", log_everything, true}, {"/off", log_off, false}};

// One start on a state of its own, which the stop and its destruction then take down.
struct Start {
    std::unique_ptr<Logger> logger;
    ModuleState state;
    explicit Start(const Mode& mode) : logger(make_file_logger(mode.settings)) { state.logger = logger.get(); }
    ~Start() {
        stop_media(state);
        state.logger = nullptr;
    }
};

// The lines of one start at info, as the logger stores them, without the opening line.
std::vector<std::string> lines_of_one_start() {
    {
        Start once(modes[0]);
        start_media(once.state);
    }
    std::vector<std::string> lines = split_lines(read_file("media.log"));
    lines.erase(lines.begin());
    lines.pop_back();  // the closing line
    return lines;
}

// Starts in turns with their floor, each on a fresh state and a freshly loaded library.
void start_beside_floor(benchmark::State& run, const Plant* plant, const Mode* mode) {
    plant->enter();
    const std::vector<std::string> lines = mode->writes_lines ? lines_of_one_start() : std::vector<std::string>();
    FlushedLines file("floor.log");
    time_beside_floor(
        run, 1,
        [&] {
            auto start = std::make_unique<Start>(*mode);
            return time_per_unit(1, [&] {
                if (start_media(start->state) != 0) run.SkipWithError("StartMedia failed");
            });
        },
        [&] {
            std::unique_ptr<DirectLibrary> library;
            const double ns = time_per_unit(1, [&] {
                library = std::make_unique<DirectLibrary>();
                if (read_in_blocks("lwconfig.lwc") == 0) run.SkipWithError("no lwconfig.lwc");
                library->start_calls(plant->names);
                file.write(lines);
            });
            library->free_memory();
            library.reset();
            return ns;
        });
    run.counters["lines"] = static_cast<double>(lines.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ScratchDir dir("start");
    std::vector<Plant> plants;
    for (std::uint32_t count : gate_counts) {
        Plant plant{count, dir.path() / plant_dir(count), {}};
        std::filesystem::create_directory(plant.dir);
        plant.enter();
        std::vector<BenchGate> gates;
        for (std::uint32_t id = 1; id <= count; ++id) {
            gates.push_back(filler_gate(id));
            plant.names.push_back(gates.back().name);
        }
        write_plant(gates);
        plants.push_back(std::move(plant));
    }
    for (const Plant& plant : plants) {
        for (const Mode& mode : modes) {
            const std::string name = "start/" + std::to_string(plant.gates) + mode.name;
            benchmark::RegisterBenchmark(name.c_str(), start_beside_floor, &plant, &mode)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path(dir.path());
    return 0;
}
