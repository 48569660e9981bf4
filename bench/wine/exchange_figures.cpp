// Write/read pairs through the module's exports, each item's pairs to a thousand gates of its kind
// in a shuffled order. Floors, made in the same process and interleaved with the figure: logging
// off or at threshold 2, the pair's simulator calls made straight to the same variables in the
// same order; at info, those calls and the pair's lines handed one by one to the system's write
// call, as the module's log writes them.

#include "bench/wine/wine_figures.h"

#include "bench/support/bench_files.h"
#include "bench/support/exchange_plant.h"
#include "bench/support/flushed_lines.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace media {

namespace {

// One pair into the answer buffer that every pair shares, as the floor's calls share theirs.
bool run_pair(LoadedModule& loaded, const RequestBytes& request, AnswerBytes& answer) {
    int length = 0;
    loaded.module().write(loaded.handle(), const_cast<char*>(reinterpret_cast<const char*>(request.data())),
                          request_size, length);
    loaded.module().read(loaded.handle(), reinterpret_cast<char*>(answer.data()), answer_size, length);
    return answer[answer_status_at] == answer_done;
}

// The pairs of an item with, at info, the lines that each adds to the log as the module stores them.
struct TimedItem {
    std::vector<ExchangePair> pairs;
    std::vector<std::vector<std::string>> lines;
};

TimedItem prepare(LoadedModule& loaded, const ExchangeItem& item, bool writes_lines) {
    TimedItem timed{exchange_pairs(item), {}};
    AnswerBytes answer{};
    for (const ExchangePair& pair : timed.pairs) {
        const std::uintmax_t before = writes_lines ? std::filesystem::file_size("media.log") : 0;
        if (!run_pair(loaded, pair.request, answer))
            throw std::runtime_error(std::string("the exchange failed: ") + item.name);
        timed.lines.push_back(writes_lines ? split_lines(read_file("media.log", before)) : std::vector<std::string>());
    }
    return timed;
}

std::string figure_name(const LogMode& mode, const ExchangeItem& item) {
    return std::string("wine/exchange/") + mode.name + "/" + item.name;
}

void time_mode(FigureTable& table, int repetitions, const LogMode& mode) {
    if (std::none_of(std::begin(exchange_items), std::end(exchange_items),
                     [&](const ExchangeItem& item) { return table.runs(figure_name(mode, item)); }))
        return;
    LoadedModule loaded(mode.settings);
    if (loaded.module().start(loaded.handle()) != 0) throw std::runtime_error("StartMedia failed");
    DirectLibrary library;
    FlushedLines floor_file("floor.log");
    std::vector<TimedItem> items;
    for (const ExchangeItem& item : exchange_items) items.push_back(prepare(loaded, item, mode.writes_lines));
    const unsigned pairs = mode.writes_lines ? pairs_per_block_at_info : pairs_per_block_lines_dropped;
    unsigned char value[gate_value_size] = {};
    AnswerBytes answer{};
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        for (std::size_t i = 0; i < std::size(exchange_items); ++i) {
            const ExchangeItem& item = exchange_items[i];
            const TimedItem& timed = items[i];
            const std::string name = figure_name(mode, item);
            if (!table.runs(name)) continue;
            PairCycle figure_cycle(timed.pairs.size());
            PairCycle floor_cycle(timed.pairs.size());
            table.add_turn(
                name, repetition,
                [&] {
                    return time_per_unit(pairs,
                                         [&] { run_pair(loaded, timed.pairs[figure_cycle.next()].request, answer); });
                },
                [&] {
                    return time_per_unit(pairs, [&] {
                        const std::size_t at = floor_cycle.next();
                        exchange_library_calls(library, item, timed.pairs[at], value);
                        // Without lines the floor does not look at them, as the native floor does not.
                        if (mode.writes_lines) floor_file.write(timed.lines[at]);
                    });
                });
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
