// One log line through the module's FileLogger, flushed as every line is, against the same line
// through spdlog's basic file sink flushing every line, and against the bare write of its bytes.
// Before the run, each line is written once by both loggers and the bytes are compared.

#include "bench/support/bench_files.h"
#include "bench/support/flushed_lines.h"
#include "host/hex_dump.h"
#include "log/logger.h"

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

using namespace media;

namespace {

constexpr unsigned gate_id = 100001;
constexpr std::array<unsigned char, 16> dump_bytes{0x01, 0x00, 0xa1, 0x86, 0x01, 0x00, 0x0a, 0x1b,
                                                   0xff, 0x10, 0x00, 0x00, 0x7e, 0x80, 0x33, 0xc4};

struct Line {
    const char* name;
    void (*module)(Logger& log);
    void (*spdlog)(spdlog::logger& log);
};

// The module's kinds of line, and the same bytes from spdlog, which gets the line's prefix in its
// format string (its pattern is the message alone) and formats every number itself.
const Line lines[] = {
    {"text", [](Logger& log) { log.set_level(level_info) << "read command" << std::endl; },
     [](spdlog::logger& log) { log.info("info:    ReadMedia: read command"); }},
    {"number", [](Logger& log) { log.set_level(level_info) << "NLGateRead: ok reading id " << gate_id << std::endl; },
     [](spdlog::logger& log) { log.info("info:    ReadMedia: NLGateRead: ok reading id {}", gate_id); }},
    {"failure",
     [](Logger& log) {
         log.set_level(level_error) << "NLGateWrite: failed(" << 200u << ") writing id " << gate_id << std::endl;
     },
     [](spdlog::logger& log) { log.info("error:   ReadMedia: NLGateWrite: failed({}) writing id {}", 200u, gate_id); }},
    {"hex-dump",
     [](Logger& log) {
         log.set_level(level_info);
         log_hex_dump(log, dump_bytes.data(), dump_bytes.size(), dump_bytes.size());
     },
     [](spdlog::logger& log) {
         log.info("info:    ReadMedia: {:02x}", fmt::join(dump_bytes.begin(), dump_bytes.end(), " "));
     }},
};

// The module's logger at info, in the scope of a ReadMedia call.
std::unique_ptr<Logger> module_logger() {
    std::unique_ptr<Logger> log = make_file_logger(log_everything);
    log->push_scope("ReadMedia");
    return log;
}

std::unique_ptr<spdlog::logger> spdlog_logger() {
    auto log = std::make_unique<spdlog::logger>(
        "bench", std::make_shared<spdlog::sinks::basic_file_sink_st>("spdlog.log", true));
    log->set_pattern("%v");
    log->flush_on(spdlog::level::trace);
    return log;
}

// The line as the module's logger stores it.
std::string module_bytes(const Line& line) {
    {
        const std::unique_ptr<Logger> log = module_logger();
        line.module(*log);
    }
    return split_lines(read_file("media.log")).at(1);
}

std::string spdlog_bytes(const Line& line) {
    spdlog_logger();
    line.spdlog(*spdlog_logger());
    return read_file("spdlog.log");
}

void module_line(benchmark::State& run, Line line) {
    const std::unique_ptr<Logger> log = module_logger();
    for (auto _ : run) line.module(*log);
}

void spdlog_line(benchmark::State& run, Line line) {
    const std::unique_ptr<spdlog::logger> log = spdlog_logger();
    for (auto _ : run) line.spdlog(*log);
}

void bare_write(benchmark::State& run, Line line) {
    const std::string bytes = module_bytes(line);
    FlushedLines file("floor.log");
    for (auto _ : run) file.write(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ScratchDir dir("logger");
    for (const Line& line : lines) {
        const std::string ours = module_bytes(line);
        const std::string theirs = spdlog_bytes(line);
        if (ours != theirs) {
            std::fprintf(stderr, "line %s differs:\n  FileLogger: %s  spdlog:     %s", line.name, ours.c_str(),
                         theirs.c_str());
            return 1;
        }
        const std::string name = std::string("logger/") + line.name;
        benchmark::RegisterBenchmark(name.c_str(), module_line, line);
        benchmark::RegisterBenchmark((name + "/floor-spdlog").c_str(), spdlog_line, line);
        benchmark::RegisterBenchmark((name + "/floor-write").c_str(), bare_write, line);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
