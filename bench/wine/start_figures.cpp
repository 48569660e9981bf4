// StartMedia at info and with logging off on a freshly loaded module each time (the gate table
// empty, as at a real start), its stop and unload not timed. Floor in the same process, through
// the same C runtime: what no start can do without, made straight: the library loaded and its 124
// names looked up, "lwconfig.lwc" read in blocks, the start's library calls, and at info the
// start's lines handed one by one to the system's write call; the library's memory freed and the
// library unloaded outside the timed part.

#include "bench/wine/wine_figures.h"

#include "bench/support/bench_files.h"
#include "bench/support/bench_plant.h"
#include "bench/support/flushed_lines.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace media {

namespace {

constexpr std::uint32_t gate_counts[] = {1000, 10000, 100000};

struct Mode {
    const char* name;  // "" at info, "/off" with logging off
    const char* settings;
    bool writes_lines;
};
constexpr Mode modes[] = {{"", log_everything, true}, {"/off", log_off, false}};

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
        const std::vector<std::string> no_lines;
        FlushedLines floor_file("floor.log");
        for (const Mode& mode : modes) {
            const std::string name = "wine/start/" + std::to_string(count) + mode.name;
            for (int repetition = 0; repetition < repetitions; ++repetition) {
                table.add_turn(
                    name, repetition,
                    [&] {
                        LoadedModule loaded(mode.settings);
                        const double ns = time_per_unit(1, [&] { start(loaded); });
                        loaded.module().stop(loaded.handle());
                        return ns;
                    },
                    [&] {
                        std::unique_ptr<DirectLibrary> library;
                        const double ns = time_per_unit(1, [&] {
                            library = std::make_unique<DirectLibrary>();
                            if (read_in_blocks("lwconfig.lwc") == 0) throw std::runtime_error("no lwconfig.lwc");
                            library->start_calls(names);
                            floor_file.write(mode.writes_lines ? lines : no_lines);
                        });
                        library->free_memory();
                        library.reset();
                        return ns;
                    });
            }
        }
    }
}

}  // namespace media
