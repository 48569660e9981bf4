// One WriteMedia + ReadMedia pair, for a read and for a write of each kind of item, on the module's
// own sequences (a ModuleState with the logger made from "_logger", the simulator bound by the real
// loader), each next to its floor in the same run. Each figure's pairs go to a thousand gates of
// its kind in a shuffled order, the floor's calls to the same variables in the same order:
// - logging off, or at threshold 2 where every line of a good exchange is dropped: the simulator
//   calls that the pair makes, called straight;
// - logging at info: the same bytes as the same flushed lines, written straight to a file, and the
//   same simulator calls.

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/exchange_plant.h"
#include "bench/support/flushed_lines.h"
#include "host/module_state.h"
#include "log/logger.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace media;

namespace {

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

// One pair into the answer buffer that every pair of the run shares, as the floor's calls share
// their value buffer.
bool run_pair(ModuleState& state, const RequestBytes& request, AnswerBytes& answer) {
    int length = 0;
    write_media(state, reinterpret_cast<const char*>(request.data()), request_size, length);
    read_media(state, reinterpret_cast<char*>(answer.data()), answer_size, length);
    benchmark::DoNotOptimize(answer);
    return answer[answer_status_at] == answer_done;
}

void pair(benchmark::State& run, Bench bench, ExchangeItem item, LogMode mode) {
    ModuleLogger logger(*bench.state, mode.settings);
    const std::vector<ExchangePair> pairs = exchange_pairs(item);
    AnswerBytes answer{};
    for (const ExchangePair& p : pairs)
        if (!run_pair(*bench.state, p.request, answer)) run.SkipWithError("the exchange failed");
    PairCycle cycle(pairs.size());
    for (auto _ : run) run_pair(*bench.state, pairs[cycle.next()].request, answer);
}

void library_floor(benchmark::State& run, Bench bench, ExchangeItem item) {
    const std::vector<ExchangePair> pairs = exchange_pairs(item);
    std::array<unsigned char, gate_value_size> value{};
    PairCycle cycle(pairs.size());
    for (auto _ : run) exchange_library_calls(*bench.library, item, pairs[cycle.next()], value.data());
}

// The lines that each pair of a round logs at info, as the logger stores them.
std::vector<std::vector<std::string>> lines_of_each_pair(Bench bench, const std::vector<ExchangePair>& pairs) {
    ModuleLogger logger(*bench.state, log_everything);
    std::vector<std::vector<std::string>> lines;
    AnswerBytes answer{};
    std::size_t seen = 0;
    for (const ExchangePair& p : pairs) {
        run_pair(*bench.state, p.request, answer);
        const std::string log = read_file("media.log", seen);
        seen += log.size();
        lines.push_back(split_lines(log));
    }
    lines.front().erase(lines.front().begin());  // the opening line, written once per log
    return lines;
}

void lines_floor(benchmark::State& run, Bench bench, ExchangeItem item) {
    const std::vector<ExchangePair> pairs = exchange_pairs(item);
    const std::vector<std::vector<std::string>> lines = lines_of_each_pair(bench, pairs);
    FlushedLines file("floor.log");
    std::array<unsigned char, gate_value_size> value{};
    PairCycle cycle(pairs.size());
    for (auto _ : run) {
        const std::size_t at = cycle.next();
        exchange_library_calls(*bench.library, item, pairs[at], value.data());
        file.write(lines[at]);
    }
    run.counters["lines"] = static_cast<double>(lines[1].size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ScratchDir dir("exchange");
    write_plant(exchange_plant_gates());

    ModuleState state;
    if (start_media(state) != 0) {
        std::fprintf(stderr, "StartMedia failed: is the simulator NL210_32.DLL on the library path?\n");
        return 1;
    }
    DirectLibrary library;
    const Bench bench{&state, &library};
    for (const LogMode& mode : log_modes) {
        for (const ExchangeItem& item : exchange_items) {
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
