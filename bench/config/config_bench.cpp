// Loading "lwconfig.lwc" of 1,000 to 1,000,000 gate records into a GateTable, against the floor of
// reading the same file line by line without parsing. Reports the cost per record (which should
// not grow with the file) and the heap that the table holds per gate.

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/config/counting_allocator.h"
#include "config/gate_config.h"
#include "config/gate_record.h"
#include "config/line_reader.h"
#include "log/logger.h"

#include <benchmark/benchmark.h>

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

void read_lines(benchmark::State& run, unsigned records) {
    for (auto _ : run) {
        std::ifstream in = open_config(records);
        std::string line;
        unsigned lines = 0;
        while (read_line(in, line)) ++lines;
        if (lines != records) run.SkipWithError("short read");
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
    benchmark::Initialize(&argc, argv);
    ScratchDir dir("config");
    for (unsigned records : sizes) {
        write_config(records);
        const std::string name = "config/load/" + std::to_string(records);
        benchmark::RegisterBenchmark(name.c_str(), load, records)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/floor").c_str(), read_lines, records)->Unit(benchmark::kMicrosecond);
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
