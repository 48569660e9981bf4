// The log analyser on a log of about 100 MB, against the floor of splitting the same file into
// its lines without looking at them. The log is the module's own: a session of the real start,
// exchange and stop sequences against the simulator at info, with reads, reads that fall back,
// writes and requests for an unknown id, repeated until the file is large enough.

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/beside_floor.h"
#include "bench/support/time_per_unit.h"
#include "host/request_sequences.h"
#include "log/logger.h"
#include "tools/lwlog/log_analysis.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace media;

namespace {

constexpr std::uint64_t log_size = 100ull * 1024 * 1024;
constexpr const char* log_name = "big.log";

const BenchGate temperature{1, "nvoSpaceTemp", 0, 0, 2, 0, 0, 2};
const BenchGate switch_gate{2, "nviFanSwitch", 11, 0, 0, 2, 3, 4};
const BenchGate flaky{3, "nvoFlowRate", 0, 0, 2, 0, 0, 2};  // NLGateRead answers 11: the fallback
constexpr std::uint32_t unknown_id = 99;

void pair(ModuleState& state, std::uint32_t id, bool write) {
    const RequestBytes request = make_request(write ? command_write : command_read, id);
    AnswerBytes answer{};
    int length = 0;
    store_host_request(state, reinterpret_cast<const char*>(request.data()), request_size, length);
    answer_host_request(state, reinterpret_cast<char*>(answer.data()), answer_size, length);
}

// One session of the module, as its lines in media.log after the opening line.
std::vector<std::string> one_session() {
    write_plant({temperature, switch_gate, flaky});
    std::ofstream(plant_network_file, std::ios::app) << "fault NLGateRead:nvoFlowRate 11 *\n";
    ModuleState state;
    {
        const auto logger = make_file_logger(log_everything);
        state.logger = logger.get();
        if (start_media(state) != 0) {
            std::fprintf(stderr, "StartMedia failed: is the simulator NL210_32.DLL on the library path?\n");
            std::exit(1);
        }
        for (int i = 0; i < 20; ++i) {
            pair(state, temperature.id, false);
            pair(state, switch_gate.id, true);
            pair(state, flaky.id, false);
            pair(state, unknown_id, false);
        }
        stop_media(state);
        state.logger = nullptr;
    }
    std::vector<std::string> lines = split_lines(read_file("media.log"));
    lines.erase(lines.begin());
    lines.pop_back();  // the closing line
    return lines;
}

void write_big_log() {
    const std::vector<std::string> session = one_session();
    std::ofstream out(log_name, std::ios::binary | std::ios::trunc);
    std::uint64_t written = 0;
    out << "created: Thu Dec 04 09:07:03 2003\n";
    while (written < log_size) {
        for (const std::string& line : session) {
            out << line;
            written += line.size();
        }
    }
    out << "closed: Thu Dec 04 09:12:44 2003\n";
}

// One pass of the analysis over the log: how many lines it read, or 0 when it did not read it all.
std::uint64_t analyse_once() {
    std::ifstream in(log_name, std::ios::binary);
    const LogReport report = analyse_log(in);
    return report.status == LogStatus::read && report.bad_line_count == 0 ? report.frame.lines : 0;
}

// The floor: the plainest line split of the same file, blocks of 1 MiB by fread and a memchr
// for each line feed, each line looked at as far as its start. The number of lines, or 0 when
// the log cannot be opened.
std::uint64_t split_once(std::vector<char>& block) {
    std::FILE* file = std::fopen(log_name, "rb");
    if (!file) return 0;
    std::uint64_t lines = 0;
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), file)) > 0;) {
        const char* line = block.data();
        const char* const end = line + got;
        while (const char* feed =
                   static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)))) {
            benchmark::DoNotOptimize(line);
            ++lines;
            line = feed + 1;
        }
    }
    std::fclose(file);
    return lines;
}

// The analysis and the floor in turns, one pass each, so that both meet the same load of the
// machine and the same state of the file's pages.
void analyse_beside_floor(benchmark::State& run) {
    std::vector<char> block(1 << 20);
    std::uint64_t lines = 0;
    time_beside_floor(
        run, 1,
        [&] {
            const double ns = time_per_unit(1, [&] { lines = analyse_once(); });
            if (lines == 0) run.SkipWithError("the log was not read");
            return ns;
        },
        [&] {
            std::uint64_t split = 0;
            const double ns = time_per_unit(1, [&] { split = split_once(block); });
            if (split == 0) run.SkipWithError("the log cannot be opened");
            return ns;
        });
    run.counters["lines"] = static_cast<double>(lines);
    run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(log_size));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ScratchDir dir("lwlog");
    write_big_log();
    benchmark::RegisterBenchmark("lwlog/analyse/100MB", analyse_beside_floor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
