// Loading "lwconfig.lwc" of 1,000 to 1,000,000 gate records into a GateTable, against the floor of
// a minimal one-pass loader of the same format (minimal_loader.h), in turns. Both are timed warm (the same
// load repeated in one process) and as the first load of a fresh process, as a real start meets it
// ("/fresh": the program runs itself with --first=load:N or --first=floor:N, and the child times
// its one load and prints the nanoseconds). The memory that the table keeps per gate is malloc's
// own count of the blocks in use (mallinfo2: chunk headers, rounding and mapped blocks included),
// with the benchmark names of 14 characters (within a string's own buffer) and, for
// config/memory/N/names-16-24, with names of 16 to 24 characters (a block of their own).

#include "bench/config/minimal_loader.h"
#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/beside_floor.h"
#include "bench/support/time_per_unit.h"
#include "config/gate_config.h"
#include "config/line_reader.h"
#include "log/logger.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace media;

namespace {

constexpr unsigned sizes[] = {1000, 10000, 100000, 1000000};
constexpr unsigned long_name_sizes[] = {100000, 1000000};

std::string file_name(unsigned records, bool long_names = false) {
    return "lwconfig-" + std::to_string(records) + (long_names ? "-long" : "") + ".lwc";
}

// Line 1, then records in ascending id as a configuration tool writes them.
void write_config(unsigned records, bool long_names) {
    std::string text = std::string(plant_network_file) + "\n";
    for (unsigned id = 1; id <= records; ++id) {
        BenchGate gate = filler_gate(id);
        if (long_names) gate.name += std::string(2 + id % 9, 'x');  // 16 to 24 characters
        text += gate_record(gate);
    }
    write_file(file_name(records, long_names), text);
}

// The file opened as the start sequence opens it, positioned at line 2.
std::ifstream open_config(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::string first_line;
    read_line(in, first_line);
    return in;
}

// The whole load: the table is settled by its first walk or lookup, which a start makes at once.
bool load_into(GateTable& table, const std::string& name) {
    std::ifstream in = open_config(name);
    return load_config(in, table, null_logger()) && table.size() > 0;
}

std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A load into a fresh table in turns with the floor's load, neither timing its memory's release.
void load_beside_floor(benchmark::State& run, unsigned records) {
    time_beside_floor(
        run, 1,
        [&] {
            auto table = std::make_unique<GateTable>();
            return time_per_unit(1, [&] {
                if (!load_into(*table, file_name(records))) run.SkipWithError("the load failed");
            });
        },
        [&] {
            std::unique_ptr<std::vector<MinimalGate>> gates;
            const double ns = time_per_unit(
                1, [&] { gates = std::make_unique<std::vector<MinimalGate>>(minimal_load(file_name(records))); });
            if (gates->size() != records) run.SkipWithError("the floor's load failed");
            return ns;
        });
    run.SetItemsProcessed(run.iterations() * records);
}

// What the table holds after a load, per gate, by malloc's count.
void memory(benchmark::State& run, unsigned records, bool long_names) {
    for (auto _ : run) {
        auto table = std::make_unique<GateTable>();
        const std::size_t before = heap_in_use();
        if (!load_into(*table, file_name(records, long_names))) run.SkipWithError("the load failed");
        run.counters["bytes_per_gate"] = double(heap_in_use() - before) / records;
        table.reset();
    }
}

// The child's part: one load, timed, in a process that has done nothing else.
int time_first(const std::string& what, unsigned records) {
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if (what == "load") {
        GateTable table;
        ok = load_into(table, file_name(records));
    } else {
        ok = minimal_load(file_name(records)).size() == records;
    }
    const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!ok) return 1;
    std::printf("%.0f\n", ns);
    return 0;
}

// The nanoseconds of one child's first load (of the table or of the floor), or a negative number
// when it gave none.
double first_in_fresh_process(const std::string& what, unsigned records) {
    const std::string command =
        std::filesystem::read_symlink("/proc/self/exe").string() + " --first=" + what + ":" + std::to_string(records);
    std::FILE* child = popen(command.c_str(), "r");
    double ns = 0;
    const bool read = child && std::fscanf(child, "%lf", &ns) == 1;
    if (child) pclose(child);
    return read ? ns : -1;
}

void fresh_beside_floor(benchmark::State& run, unsigned records) {
    const auto first = [&](const char* what) {
        const double ns = first_in_fresh_process(what, records);
        if (ns < 0) run.SkipWithError("the child process gave no time");
        return ns;
    };
    time_beside_floor(
        run, 1, [&] { return first("load"); }, [&] { return first("floor"); });
    run.SetItemsProcessed(run.iterations() * records);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--first=", 8) == 0) {
        const std::string first_load = argv[1] + 8;
        const std::size_t colon = first_load.find(':');
        return time_first(first_load.substr(0, colon), static_cast<unsigned>(std::stoul(first_load.substr(colon + 1))));
    }
    benchmark::Initialize(&argc, argv);
    ScratchDir dir("config");
    for (unsigned records : sizes) {
        write_config(records, false);
        const std::string name = "config/load/" + std::to_string(records);
        benchmark::RegisterBenchmark(name.c_str(), load_beside_floor, records)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        const int fresh_runs = records >= 1000000 ? 3 : 10;
        benchmark::RegisterBenchmark((name + "/fresh").c_str(), fresh_beside_floor, records)
            ->UseManualTime()
            ->Iterations(fresh_runs)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("config/memory/" + std::to_string(records)).c_str(), memory, records, false)
            ->Iterations(1);
    }
    for (unsigned records : long_name_sizes) {
        write_config(records, true);
        benchmark::RegisterBenchmark(("config/memory/" + std::to_string(records) + "/names-16-24").c_str(), memory,
                                     records, true)
            ->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
