// StartMedia at info on a freshly loaded module each time (the gate table empty, as at a real
// start), its stop and unload not timed. Floors in the same process: the start's lines written one
// by one with fwrite and fflush through the same C runtime ("/floor"), and those lines plus the
// start's library calls made straight ("/floor-with-library"), the library's memory freed outside
// the timed part.

#include "bench/wine/wine_figures.h"

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/flushed_lines.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace media {

namespace {

constexpr std::uint32_t gate_counts[] = {1000, 10000, 100000};

void start(LoadedModule& loaded) {
    if (loaded.module().start(loaded.handle()) != 0) throw std::runtime_error("StartMedia failed");
}

// The lines of one start, as the module stores them, without the log's opening line.
std::vector<std::string> lines_of_one_start() {
    LoadedModule loaded(log_everything);
    const std::uintmax_t before = std::filesystem::file_size("media.log");
    start(loaded);
    std::vector<std::string> lines = split_lines(read_file("media.log", before));
    loaded.module().stop(loaded.handle());
    return lines;
}

}  // namespace

void time_starts(FigureTable& table, int repetitions) {
    for (std::uint32_t count : gate_counts) {
        std::vector<BenchGate> gates;
        std::vector<std::string> names;
        for (std::uint32_t id = 1; id <= count; ++id) {
            gates.push_back(filler_gate(id));
            names.push_back(gates.back().name);
        }
        write_plant(gates);
        const std::vector<std::string> lines = lines_of_one_start();
        FlushedLines floor_file("floor.log");
        const std::string name = "wine/start/" + std::to_string(count);
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            {
                LoadedModule loaded(log_everything);
                table.add(name, time_per_unit(1, [&] { start(loaded); }));
                loaded.module().stop(loaded.handle());
            }
            {
                DirectLibrary library;
                table.add(name + "/floor-with-library", time_per_unit(1, [&] {
                              library.start_calls(names);
                              floor_file.write(lines);
                          }));
                library.free_memory();
            }
            table.add(name + "/floor", time_per_unit(1, [&] { floor_file.write(lines); }));
        }
    }
}

}  // namespace media
