// Loading "lwconfig.lwc" of 1,000 to 1,000,000 gate records into a GateTable, against the floor of
// the fastest plain read of the same lines: the file in blocks, each line found with memchr.
// Reports the cost per record (which should not grow with the file) and the heap that the table
// holds per gate. Each load and floor is also timed as the first one of a fresh process, as a
// real start meets it ("/fresh"): the program runs itself with --first=load:N or --first=read:N,
// and the child times its one load and prints the nanoseconds.

#include "bench/config/counting_allocator.h"
#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "config/gate_config.h"
#include "config/gate_record.h"
#include "config/line_reader.h"
#include "log/logger.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace media;

namespace {

constexpr unsigned sizes[] = {1000, 10000, 100000, 1000000};

std::string file_name(unsigned records) { return "lwconfig-" + std::to_string(records) + ".lwc"; }

// Line 1, then records in ascending id as a configuration tool writes them.
void write_config(unsigned records) {
    std::string text = std::string(plant_network_file) + "\n";
    for (unsigned id = 1; id <= records; ++id) text += gate_record(filler_gate(id));
    write_file(file_name(records), text);
}

// The file opened as the start sequence opens it, positioned at line 2.
std::ifstream open_config(unsigned records) {
    std::ifstream in(file_name(records), std::ios::binary);
    std::string first_line;
    read_line(in, first_line);
    return in;
}

void load(benchmark::State& run, unsigned records) {
    for (auto _ : run) {
        auto table = std::make_unique<GateTable>();
        std::ifstream in = open_config(records);
        const long long before = live_heap_bytes();
        if (!load_config(in, *table, null_logger())) run.SkipWithError("the load failed");
        run.counters["bytes_per_gate"] = double(live_heap_bytes() - before) / records;
        run.PauseTiming();
        table.reset();
        run.ResumeTiming();
    }
    run.SetItemsProcessed(run.iterations() * records);
}

// The lines of the file counted as plainly as they can be read: blocks of the C library's file,
// a memchr per line. Line 1 is not a record.
unsigned count_lines(unsigned records) {
    std::FILE* file = std::fopen(file_name(records).c_str(), "rb");
    if (!file) return 0;
    static char block[64 * 1024];
    unsigned lines = 0;
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        const char* end = block + got;
        for (const char* p = block; (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))); ++p)
            ++lines;
    }
    std::fclose(file);
    return lines - 1;
}

void read_lines(benchmark::State& run, unsigned records) {
    for (auto _ : run)
        if (count_lines(records) != records) run.SkipWithError("short read");
    run.SetItemsProcessed(run.iterations() * records);
}

bool load_once(unsigned records) {
    GateTable table;
    std::ifstream in = open_config(records);
    return load_config(in, table, null_logger());
}

// The child's part: one load or one read, timed, in a process that has done nothing else.
int time_first(const std::string& what, unsigned records) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = what == "load" ? load_once(records) : count_lines(records) == records;
    const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!ok) return 1;
    std::printf("%.0f\n", ns);
    return 0;
}

void first_in_fresh_process(benchmark::State& run, const std::string& what, unsigned records) {
    const std::string command =
        std::filesystem::read_symlink("/proc/self/exe").string() + " --first=" + what + ":" + std::to_string(records);
    for (auto _ : run) {
        std::FILE* child = popen(command.c_str(), "r");
        double ns = 0;
        const bool read = child && std::fscanf(child, "%lf", &ns) == 1;
        if (child) pclose(child);
        if (!read) {
            run.SkipWithError("the child process gave no time");
            break;
        }
        run.SetIterationTime(ns / 1e9);
    }
    run.SetItemsProcessed(run.iterations() * records);
}

// The parse alone, on lines already in memory, and the parse with the insertion: where a load's
// time goes beyond the read.
void parse_only(benchmark::State& run, unsigned records, bool insert) {
    std::vector<std::string> lines;
    std::ifstream in = open_config(records);
    for (std::string line; read_line(in, line);) lines.push_back(line);
    GateRecord record;
    for (auto _ : run) {
        auto table = std::make_unique<GateTable>();
        for (const std::string& line : lines) {
            if (!parse_gate_record(line, record)) run.SkipWithError("a bad line");
            if (insert) table->insert_if_absent(record.id, std::move(record.entry));
        }
        run.PauseTiming();
        table.reset();
        run.ResumeTiming();
    }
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
        write_config(records);
        const std::string name = "config/load/" + std::to_string(records);
        benchmark::RegisterBenchmark(name.c_str(), load, records)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/floor").c_str(), read_lines, records)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/fresh").c_str(), first_in_fresh_process, "load", records)
            ->UseManualTime()
            ->Iterations(records >= 1000000 ? 3 : 10)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/fresh/floor").c_str(), first_in_fresh_process, "read", records)
            ->UseManualTime()
            ->Iterations(records >= 1000000 ? 3 : 10)
            ->Unit(benchmark::kMicrosecond);
        if (records == 100000) {
            benchmark::RegisterBenchmark("config/parts/parse/100000", parse_only, records, false)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("config/parts/parse-and-insert/100000", parse_only, records, true)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
