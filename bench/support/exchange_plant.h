#pragma once
// What the exchange benchmarks share, natively and under Wine: the gates whose pairs are timed
// among fillers, the kinds of item, the logging modes and the request of each item.

#include "bench/support/bench_plant.h"
#include "host/host_protocol.h"

#include <cstdint>
#include <vector>

namespace media {

struct ExchangeItem {
    const char* name;
    const BenchGate* gate;
    bool write;
};
// A read, and a write of a bit field (type 11), a pair of halves (13) and a byte range (any other).
extern const ExchangeItem exchange_items[4];

struct LogMode {
    const char* name;
    const char* settings;  // the "_logger" of the mode
    bool writes_lines;     // true at info, where every line of a good exchange is written
};
// Logging off, at threshold 2 (every line of a good exchange dropped), at info.
extern const LogMode log_modes[3];

// The four timed gates and the fillers that make the table a realistic size.
std::vector<BenchGate> exchange_plant_gates();

// The request of one pair: a write asks for the second half of a pair of halves and carries the
// bit field's bits in place.
RequestBytes exchange_request(const ExchangeItem& item);

// The simulator calls of a pair, made straight: a read, or the read of the current value and
// the write.
void exchange_library_calls(const DirectLibrary& library, const ExchangeItem& item, unsigned char* value);

}  // namespace media
