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
