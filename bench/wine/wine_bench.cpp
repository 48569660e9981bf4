// The Wine leg of `make bench`: a host of the project's own, a 32-bit Windows program like
// mediahost, that loads the Release media.dll beside the simulator NL210_32.DLL from its own
// directory (which must be the current one: the module reads "lwconfig.lwc" beside the host's
// executable and "_logger" in the current directory) and times, in one process, each figure next
// to its floor:
//   wine/exchange/MODE/ITEM    a WriteMedia + ReadMedia pair, logging off, at threshold 2, at info
//   wine/start/GATES[/off]     StartMedia at info and logging off, 1,000, 10,000 and 100,000 gates
//
//   wine_bench.exe [--repetitions N] [--out FILE] [--only exchange|start]

#include "bench/wine/wine_figures.h"

#include "bench/support/bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace media;

LoadedModule::LoadedModule(const char* logger_settings) {
    write_file("_logger", logger_settings);
    std::string error;
    if (!binding_.load("media.dll", error)) throw std::runtime_error(error);
    binding_.open(handle_);
}

LoadedModule::~LoadedModule() {
    binding_.close(handle_);
    binding_.unload();
}

int main(int argc, char** argv) {
    int repetitions = 9;
    std::string out = "wine_bench.json";
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--repetitions") == 0) {
            repetitions = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[i + 1];
        } else if (std::strcmp(argv[i], "--only") == 0) {
            only = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: wine_bench.exe [--repetitions N] [--out FILE] [--only exchange|start]\n");
            return 2;
        }
    }
    if (repetitions < 1) repetitions = 1;
    FigureTable table;
    try {
        if (only != "start") time_exchanges(table, repetitions);
        if (only != "exchange") time_starts(table, repetitions);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wine_bench: %s\n", e.what());
        return 1;
    }
    table.print();
    if (!table.write_json(out, repetitions)) {
        std::fprintf(stderr, "wine_bench: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
