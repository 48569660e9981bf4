#pragma once
// What the exchange benchmarks share, natively and under Wine: the kinds of item, the gates whose
// pairs are timed (a thousand of each kind, asked for in a shuffled order, so that neither the
// module's lookup nor the library's is the same gate every time), the logging modes, and the
// requests.

#include "bench/support/bench_plant.h"
#include "host/host_protocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

struct ExchangeItem {
    const char* name;
    BenchGate first;  // the kind's first gate; the others follow it in ids and names
    bool write;
};
// A read, and a write of a bit field (type 11), a pair of halves (13) and a byte range (any other).
extern const ExchangeItem exchange_items[4];

// Gates of each kind, and so pairs in one round of a figure.
constexpr std::uint32_t exchange_gates_per_item = 1000;

struct LogMode {
    const char* name;
    const char* settings;  // the "_logger" of the mode
    bool writes_lines;     // true at info, where every line of a good exchange is written
};
// Pairs that a figure times in one go, and then as many of its floor: some milliseconds each.
constexpr unsigned pairs_per_block_lines_dropped = 20000;
constexpr unsigned pairs_per_block_at_info = 1000;

// Logging off, at threshold 2 (every line of a good exchange dropped), at info.
extern const LogMode log_modes[3];

// Every gate of every kind.
std::vector<BenchGate> exchange_plant_gates();

// One timed pair: the request, and the name of its network variable for the floor's calls.
struct ExchangePair {
    RequestBytes request;
    std::string name;
};
// The pairs of one round of an item, in their shuffled order. A write asks for the second half of
// a pair of halves and carries the bit field's bits in place.
std::vector<ExchangePair> exchange_pairs(const ExchangeItem& item);

// The simulator calls of a pair, made straight: a read, or the read of the current value and
// the write.
inline void exchange_library_calls(const DirectLibrary& library, const ExchangeItem& item, const ExchangePair& pair,
                                   unsigned char* value) {
    library.gate_read(pair.name.c_str(), 0, value);
    if (item.write) library.gate_write(pair.name.c_str(), 0, value);
}

// Steps through a round of pairs again and again.
class PairCycle {
public:
    explicit PairCycle(std::size_t count) : count_(count) {}
    std::size_t next() {
        const std::size_t at = at_;
        at_ = at_ + 1 == count_ ? 0 : at_ + 1;
        return at;
    }

private:
    std::size_t count_;
    std::size_t at_ = 0;
};

}  // namespace media
