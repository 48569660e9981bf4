#pragma once
// The figures of the Wine leg: each one the time of a repetition, many repetitions, reported as
// their median in the JSON form of Google Benchmark's aggregates, so that scripts/plot-bench
// reads them beside the native ones.

#include "bench/support/time_per_unit.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace media {

class FigureTable {
public:
    // Only the figures whose names hold `filter` are run; an empty filter runs every one.
    explicit FigureTable(std::string filter = {}) : filter_(std::move(filter)) {}
    bool runs(const std::string& name) const { return name.find(filter_) != std::string::npos; }

    // One repetition of a figure: so many nanoseconds for one unit (a pair, a start).
    void add(const std::string& name, double ns);
    // One turn of a figure and its floor (`name` + "/floor"), each timing itself and returning its
    // nanoseconds per unit; the floor goes first in every other turn, so that neither always runs
    // in the caches that the other left.
    template <class Figure, class Floor>
    void add_turn(const std::string& name, int turn, Figure&& figure, Floor&& floor) {
        if (turn % 2) add(name + "/floor", floor());
        add(name, figure());
        if (turn % 2 == 0) add(name + "/floor", floor());
    }
    double median(const std::string& name) const;
    // Writes every figure's median; false when the file cannot be written.
    bool write_json(const std::string& file_name, int repetitions) const;
    // One line per figure on standard output: name, median, and the ratio to its floor if any.
    void print() const;

private:
    std::string filter_;
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace media
