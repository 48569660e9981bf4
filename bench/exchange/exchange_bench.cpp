// One WriteMedia + ReadMedia pair, for a read and for a write of each kind of item, on the module's
// own sequences (a ModuleState with the logger made from "_logger", the simulator bound by the real
// loader), each timed in blocks that alternate with its floor's (bench/support/beside_floor.h). Each figure's pairs go
// to a thousand gates of its kind in a shuffled order, the floor's calls to the same variables in the same order:
// - logging off, or at threshold 2 where every line of a good exchange is dropped: the simulator
//   calls that the pair makes, called straight;
// - logging at info: the same bytes as the same flushed lines, written straight to a file, and the
//   same simulator calls.

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/beside_floor.h"
#include "bench/support/exchange_plant.h"
#include "bench/support/flushed_lines.h"
#include "bench/support/time_per_unit.h"
#include "host/request_sequences.h"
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
    store_host_request(state, reinterpret_cast<const char*>(request.data()), request_size, length);
    answer_host_request(state, reinterpret_cast<char*>(answer.data()), answer_size, length);
    benchmark::DoNotOptimize(answer);
    return answer[answer_status_at] == answer_done;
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

// The figure's pairs in blocks, each followed or preceded by as many of its floor: the pair's
// simulator calls made straight, and at info the pair's lines handed to the system's write call.
void pair_beside_floor(benchmark::State& run, Bench bench, ExchangeItem item, LogMode mode) {
    const std::vector<ExchangePair> pairs = exchange_pairs(item);
    const std::vector<std::vector<std::string>> lines =
        mode.writes_lines ? lines_of_each_pair(bench, pairs) : std::vector<std::vector<std::string>>();
    ModuleLogger logger(*bench.state, mode.settings);
    FlushedLines floor_file("floor.log");
    AnswerBytes answer{};
    for (const ExchangePair& p : pairs)
        if (!run_pair(*bench.state, p.request, answer)) run.SkipWithError("the exchange failed");
    std::array<unsigned char, gate_value_size> value{};
    PairCycle figure_cycle(pairs.size());
    PairCycle floor_cycle(pairs.size());
    const unsigned block = mode.writes_lines ? pairs_per_block_at_info : pairs_per_block_lines_dropped;
    time_beside_floor(
        run, block,
        [&] {
            return time_per_unit(block, [&] { run_pair(*bench.state, pairs[figure_cycle.next()].request, answer); });
        },
        [&] {
            return time_per_unit(block, [&] {
                const std::size_t at = floor_cycle.next();
                exchange_library_calls(*bench.library, item, pairs[at], value.data());
                // Without lines the floor does not look at them.
                if (mode.writes_lines) floor_file.write(lines[at]);
            });
        });
    if (mode.writes_lines) run.counters["lines"] = static_cast<double>(lines[1].size());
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
            benchmark::RegisterBenchmark(name.c_str(), pair_beside_floor, bench, item, mode)->UseManualTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stop_media(state);
    return 0;
}
