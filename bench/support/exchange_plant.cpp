#include "bench/support/exchange_plant.h"

#include "bench/support/bench_files.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace media {

const ExchangeItem exchange_items[4] = {
    {"read", {100001, "nvoSpaceTemp", 0, 0, 2, 0, 0, 2}, false},
    {"write-bit-field", {200001, "nviFanSwitch", 11, 3, 1, 2, 3, 8}, true},
    {"write-halves", {300001, "nviSetpoints", 13, 4, 4, 0, 0, 8}, true},
    {"write-byte-range", {400001, "nviDisplayText", 5, 0, 31, 0, 0, 31}, true},
};

const LogMode log_modes[3] = {
    {"off", "enabled=false\n", false},
    {"threshold2", "level=2\nmax_size=4095\nenabled=true\n", false},
    {"info", log_everything, true},
};

namespace {

BenchGate nth_gate(const ExchangeItem& item, std::uint32_t n) {
    BenchGate gate = item.first;
    gate.id += n;
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%04u", static_cast<unsigned>(n));
    gate.name += suffix;
    return gate;
}

}  // namespace

std::vector<BenchGate> exchange_plant_gates() {
    std::vector<BenchGate> gates;
    for (const ExchangeItem& item : exchange_items)
        for (std::uint32_t n = 0; n < exchange_gates_per_item; ++n) gates.push_back(nth_gate(item, n));
    return gates;
}

std::vector<ExchangePair> exchange_pairs(const ExchangeItem& item) {
    std::vector<ExchangePair> pairs;
    pairs.reserve(exchange_gates_per_item);
    for (std::uint32_t n = 0; n < exchange_gates_per_item; ++n) {
        const BenchGate gate = nth_gate(item, n);
        RequestBytes request = make_request(item.write ? command_write : command_read, gate.id, 1);
        for (std::size_t i = request_data_at; i < request.size(); ++i) request[i] = static_cast<unsigned char>(i * 7);
        request[request_data_at + gate.offset] = 0x08;  // the bit field's bits in place, the others 0
        pairs.push_back({request, gate.name});
    }
    // Shuffled after the names were made, so that their characters lie in the gates' order, as in
    // a host's table of its gates (and in the module's), not in the order they are asked for.
    std::mt19937 random(20);
    std::shuffle(pairs.begin(), pairs.end(), random);
    return pairs;
}

}  // namespace media
