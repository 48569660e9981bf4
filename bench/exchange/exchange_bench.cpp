// One WriteMedia + ReadMedia pair, for a read and for a write of each kind of item, on the module's
// own sequences (a ModuleState with the logger made from "_logger", the simulator bound by the real
// loader), each next to its floor in the same run:
// - logging off, or at threshold 2 where every line of a good exchange is dropped: the simulator
//   calls that the pair makes, called straight;
// - logging at info: the same bytes as the same flushed lines, written straight to a file, and the
//   same simulator calls.

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/flushed_lines.h"
#include "log/logger.h"
#include "host/module_state.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace media;

namespace {

// Gates that the pairs exercise, among fillers that make the table a realistic size.
const BenchGate read_gate{100001, "nvoSpaceTemp", 0, 0, 2, 0, 0, 2};
const BenchGate bit_field_gate{100002, "nviFanSwitch", 11, 3, 1, 2, 3, 8};
const BenchGate halves_gate{100003, "nviSetpoints", 13, 4, 4, 0, 0, 8};
const BenchGate byte_range_gate{100004, "nviDisplayText", 5, 0, 31, 0, 0, 31};
constexpr std::uint32_t filler_gates = 1000;

struct Item {
    const char* name;
    const BenchGate* gate;
    bool write;
};
const Item items[] = {
    {"read", &read_gate, false},
    {"write-bit-field", &bit_field_gate, true},
    {"write-halves", &halves_gate, true},
    {"write-byte-range", &byte_range_gate, true},
};

struct Mode {
    const char* name;
    const char* settings;
    bool writes_lines;
};
const Mode modes[] = {
    {"off", "enabled=false\n", false},
    {"threshold2", "level=2\nmax_size=4095\nenabled=true\n", false},
    {"info", log_everything, true},
};

RequestBytes request_for(const Item& item) {
    // The second half of a pair of halves.
    RequestBytes request = make_request(item.write ? command_write : command_read, item.gate->id, 1);
    for (std::size_t i = request_data_at; i < request.size(); ++i) request[i] = static_cast<unsigned char>(i * 7);
    request[request_data_at + item.gate->offset] = 0x08;  // the bit field's bits in place, the others 0
    return request;
}

struct Bench {
    ModuleState* state;
    DirectLibrary* library;
};

// While it lives, the module logs through a logger made from these settings.
class ModuleLogger {
public:
    ModuleLogger(ModuleState& state, const char* settings) : state_(state), logger_(make_file_logger(settings)) {
        state_.logger = logger_.get();
    }
    ~ModuleLogger() { state_.logger = nullptr; }

private:
    ModuleState& state_;
    std::unique_ptr<Logger> logger_;
};

bool run_pair(ModuleState& state, const RequestBytes& request) {
    AnswerBytes answer{};
    int length = 0;
    write_media(state, reinterpret_cast<const char*>(request.data()), request_size, length);
    read_media(state, reinterpret_cast<char*>(answer.data()), answer_size, length);
    benchmark::DoNotOptimize(answer);
    return answer[answer_status_at] == answer_done;
}

void pair(benchmark::State& run, Bench bench, Item item, Mode mode) {
    ModuleLogger logger(*bench.state, mode.settings);
    const auto request = request_for(item);
    if (!run_pair(*bench.state, request)) run.SkipWithError("the exchange failed");
    for (auto _ : run) run_pair(*bench.state, request);
}

// The simulator calls of a pair: a read, or the read of the current value and the write.
void library_calls(const Bench& bench, const Item& item, unsigned char* value) {
    const char* name = item.gate->name.c_str();
    benchmark::DoNotOptimize(bench.library->gate_read(name, 0, value));
    if (item.write) benchmark::DoNotOptimize(bench.library->gate_write(name, 0, value));
}

void library_floor(benchmark::State& run, Bench bench, Item item) {
    std::array<unsigned char, gate_value_size> value{};
    for (auto _ : run) library_calls(bench, item, value.data());
}

// The lines that one pair logs at info, as the logger stores them.
std::vector<std::string> lines_of_one_pair(Bench bench, Item item) {
    ModuleLogger logger(*bench.state, log_everything);
    run_pair(*bench.state, request_for(item));
    std::vector<std::string> lines = split_lines(read_file("media.log"));
    lines.erase(lines.begin());  // the opening line, written once per log
    return lines;
}

void lines_floor(benchmark::State& run, Bench bench, Item item) {
    const std::vector<std::string> lines = lines_of_one_pair(bench, item);
    FlushedLines file("floor.log");
    std::array<unsigned char, gate_value_size> value{};
    for (auto _ : run) {
        library_calls(bench, item, value.data());
        file.write(lines);
    }
    run.counters["lines"] = static_cast<double>(lines.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ScratchDir dir("exchange");
    std::vector<BenchGate> gates = {read_gate, bit_field_gate, halves_gate, byte_range_gate};
    for (std::uint32_t id = 1; id <= filler_gates; ++id) gates.push_back(filler_gate(id));
    write_plant(gates);

    ModuleState state;
    if (start_media(state) != 0) {
        std::fprintf(stderr, "StartMedia failed: is the simulator NL210_32.DLL on the library path?\n");
        return 1;
    }
    DirectLibrary library;
    const Bench bench{&state, &library};
    for (const Mode& mode : modes) {
        for (const Item& item : items) {
            const std::string name = std::string("exchange/") + mode.name + "/" + item.name;
            benchmark::RegisterBenchmark(name.c_str(), pair, bench, item, mode);
            if (mode.writes_lines)
                benchmark::RegisterBenchmark((name + "/floor").c_str(), lines_floor, bench, item);
            else
                benchmark::RegisterBenchmark((name + "/floor").c_str(), library_floor, bench, item);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stop_media(state);
    return 0;
}
