// Write/read pairs through the module's exports. Floors, made in the same process and interleaved
// with the figure: logging off or at threshold 2, the pair's simulator calls made straight; at
// info, those calls and the pair's lines written one by one with fwrite and fflush through the
// same C runtime.

#include "bench/wine/wine_figures.h"

#include "bench/support/bench_files.h"
#include "bench/support/exchange_plant.h"
#include "bench/support/flushed_lines.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace media {

namespace {

// Pairs a repetition times: some tens of milliseconds each.
constexpr unsigned pairs_with_lines_dropped = 20000;
constexpr unsigned pairs_at_info = 1000;

bool run_pair(LoadedModule& loaded, RequestBytes request) {
    AnswerBytes answer{};
    int length = 0;
    loaded.module().write(loaded.handle(), reinterpret_cast<char*>(request.data()), request_size, length);
    loaded.module().read(loaded.handle(), reinterpret_cast<char*>(answer.data()), answer_size, length);
    return answer[answer_status_at] == answer_done;
}

// The lines that one pair adds to the log, as the module stores them.
std::vector<std::string> lines_of_one_pair(LoadedModule& loaded, const RequestBytes& request) {
    const std::uintmax_t before = std::filesystem::file_size("media.log");
    run_pair(loaded, request);
    return split_lines(read_file("media.log", before));
}

void time_mode(FigureTable& table, int repetitions, const LogMode& mode) {
    LoadedModule loaded(mode.settings);
    if (loaded.module().start(loaded.handle()) != 0) throw std::runtime_error("StartMedia failed");
    DirectLibrary library;
    FlushedLines floor_file("floor.log");
    std::vector<std::vector<std::string>> lines;
    for (const ExchangeItem& item : exchange_items) {
        if (!run_pair(loaded, exchange_request(item)))
            throw std::runtime_error(std::string("the exchange failed: ") + item.name);
        lines.push_back(mode.writes_lines ? lines_of_one_pair(loaded, exchange_request(item))
                                          : std::vector<std::string>());
    }
    const unsigned pairs = mode.writes_lines ? pairs_at_info : pairs_with_lines_dropped;
    unsigned char value[gate_value_size] = {};
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        for (std::size_t i = 0; i < std::size(exchange_items); ++i) {
            const ExchangeItem& item = exchange_items[i];
            const RequestBytes request = exchange_request(item);
            const std::string name = std::string("wine/exchange/") + mode.name + "/" + item.name;
            table.add(name, time_per_unit(pairs, [&] { run_pair(loaded, request); }));
            table.add(name + "/floor", time_per_unit(pairs, [&] {
                          exchange_library_calls(library, item, value);
                          floor_file.write(lines[i]);
                      }));
        }
    }
    loaded.module().stop(loaded.handle());
}

}  // namespace

void time_exchanges(FigureTable& table, int repetitions) {
    write_plant(exchange_plant_gates());
    for (const LogMode& mode : log_modes) time_mode(table, repetitions, mode);
}

}  // namespace media
