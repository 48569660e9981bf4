/*
 * Collects times per figure name and reduces them to medians when reporting. add creates a name's
 * entry on first use, so every stored list holds at least one time, which median relies on.
 * write_json and print both walk the same name-sorted map.
 */
#include "bench/wine/figure_table.h"

#include <algorithm>
#include <cstdio>

namespace media {

void FigureTable::add(const std::string& name, double ns) { times_[name].push_back(ns); }

double FigureTable::median(const std::string& name) const {
    // Sorts a copy, so the stored times keep their order. An even count averages the middle two: 4
    // and 6 give 5. An unknown name throws.
    std::vector<double> times = times_.at(name);
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

bool FigureTable::write_json(const std::string& file_name, int repetitions) const {
    std::FILE* out = std::fopen(file_name.c_str(), "w");
    if (!out) return false;
    std::fprintf(out,
                 "{\n  \"context\": {\"executable\": \"wine_bench.exe\", \"host\": \"media.dll under Wine\"},\n"
                 "  \"benchmarks\": [");
    const char* separator = "\n";
    for (const auto& figure : times_) {
        std::fprintf(out,
                     "%s    {\"name\": \"%s_median\", \"run_name\": \"%s\", \"run_type\": \"aggregate\", "
                     "\"aggregate_name\": \"median\", \"repetitions\": %d, \"real_time\": %.1f, \"time_unit\": \"ns\"}",
                     separator, figure.first.c_str(), figure.first.c_str(), repetitions, median(figure.first));
        separator = ",\n";
    }
    std::fprintf(out, "\n  ]\n}\n");
    // Closing writes out what is still buffered, so a late write error is caught here.
    return std::fclose(out) == 0;
}

void FigureTable::print() const {
    for (const auto& figure : times_) {
        const std::string& name = figure.first;
        std::printf("%-52s %14.0f ns", name.c_str(), median(name));
        const std::size_t floor_at = name.rfind("/floor");
        // "x/floor" is matched with "x": medians of 300 and 200 print 1.50.
        if (floor_at != std::string::npos && times_.count(name.substr(0, floor_at)))
            std::printf("   figure / floor %.2f", median(name.substr(0, floor_at)) / median(name));
        std::printf("\n");
    }
}

}  // namespace media
