#pragma once
// The plant the soak runs against: five gates, one of each way a write is merged, the files that
// configure the module and the simulator for a run of a given number of request pairs, and a
// model of the values that the answers must show.

#include "host/host_protocol.h"

#include <array>
#include <cstdint>
#include <string>

namespace media {

using SoakValue = std::array<unsigned char, gate_value_size>;

struct SoakGate {
    std::uint32_t id;
    const char* name;
    std::int32_t data_type;
    std::uint32_t offset, length, bit_offset, bit_count;
    std::size_t size;  // of the simulated variable
};

constexpr std::size_t soak_gate_count = 5;
extern const SoakGate soak_gates[soak_gate_count];

// Pair i: a read for even i, a write for odd i, of gate (i / 2) % soak_gate_count.
inline bool soak_pair_is_write(std::uint64_t pair) { return pair % 2 == 1; }
inline const SoakGate& soak_pair_gate(std::uint64_t pair) { return soak_gates[(pair / 2) % soak_gate_count]; }

// Every NLGateRead in read_fault_period answers 11 (the module then reads on the net); every
// write in busy_write_period (1000 unless the run asks for another) is first answered 200 (the
// module pauses 50 to 149 ms and retries). The first busy write is write 999 in any run, before
// the memory baseline at pair 10,000: the retry path's first pages are not counted as growth.
constexpr std::uint64_t read_fault_period = 10;
constexpr std::uint64_t default_busy_write_period = 1000;
constexpr std::uint64_t first_busy_write = default_busy_write_period - 1;

// "lwconfig.lwc" for the five gates.
std::string soak_configuration();
// The simulator's network file, with the fault rules for a run of `pairs` pairs.
std::string soak_network(std::uint64_t pairs, std::uint64_t busy_write_period);

// What the simulator holds, updated by each write as the module merges it.
class SoakModel {
public:
    SoakModel();
    // The data of a write request for the gate; the field's bits in place, the rest 0 for a bit field.
    void make_write_data(const SoakGate& gate, std::uint64_t random, bool second_half, unsigned char* data) const;
    void apply_write(const SoakGate& gate, const unsigned char* data, bool second_half);
    // The value a read of the gate answers: the variable's bytes, then zeros.
    const SoakValue& value(const SoakGate& gate) const { return values_[static_cast<std::size_t>(&gate - soak_gates)]; }

private:
    std::array<SoakValue, soak_gate_count> values_{};
};

}  // namespace media
