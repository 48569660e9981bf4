#include "bench/support/exchange_plant.h"

#include "bench/support/bench_files.h"

namespace media {

namespace {

const BenchGate read_gate{100001, "nvoSpaceTemp", 0, 0, 2, 0, 0, 2};
const BenchGate bit_field_gate{100002, "nviFanSwitch", 11, 3, 1, 2, 3, 8};
const BenchGate halves_gate{100003, "nviSetpoints", 13, 4, 4, 0, 0, 8};
const BenchGate byte_range_gate{100004, "nviDisplayText", 5, 0, 31, 0, 0, 31};
constexpr std::uint32_t filler_gates = 1000;

}  // namespace

const ExchangeItem exchange_items[4] = {
    {"read", &read_gate, false},
    {"write-bit-field", &bit_field_gate, true},
    {"write-halves", &halves_gate, true},
    {"write-byte-range", &byte_range_gate, true},
};

const LogMode log_modes[3] = {
    {"off", "enabled=false\n", false},
    {"threshold2", "level=2\nmax_size=4095\nenabled=true\n", false},
    {"info", log_everything, true},
};

std::vector<BenchGate> exchange_plant_gates() {
    std::vector<BenchGate> gates = {read_gate, bit_field_gate, halves_gate, byte_range_gate};
    for (std::uint32_t id = 1; id <= filler_gates; ++id) gates.push_back(filler_gate(id));
    return gates;
}

RequestBytes exchange_request(const ExchangeItem& item) {
    RequestBytes request = make_request(item.write ? command_write : command_read, item.gate->id, 1);
    for (std::size_t i = request_data_at; i < request.size(); ++i) request[i] = static_cast<unsigned char>(i * 7);
    request[request_data_at + item.gate->offset] = 0x08;  // the bit field's bits in place, the others 0
    return request;
}

void exchange_library_calls(const DirectLibrary& library, const ExchangeItem& item, unsigned char* value) {
    const char* name = item.gate->name.c_str();
    library.gate_read(name, 0, value);
    if (item.write) library.gate_write(name, 0, value);
}

}  // namespace media
