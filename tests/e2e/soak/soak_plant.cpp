/*
 * Writes the texts that configure a soak run and predicts what its reads must return. The gate
 * table drives both: the texts list its entries in order, and the model keeps one value per entry.
 * For a write, make_write_data fills the request, and apply_write later merges the same bytes into
 * the model, with the same second_half.
 */
#include "tests/e2e/soak/soak_plant.h"

#include <cstdio>
#include <cstring>

namespace media {

const SoakGate soak_gates[soak_gate_count] = {
    {1, "nvoBytes", 0, 3, 5, 0, 0, 16},    {2, "nviBits", 11, 2, 0, 3, 2, 4}, {3, "nviPair", 13, 4, 0, 0, 0, 8},
    {4, "nvoWhole", 7, 0, 225, 0, 0, 225}, {5, "nviByte", 11, 0, 0, 0, 8, 1},
};

namespace {

// Bits count from the most significant: offset 3 and count 2 give 0x10 | 0x08 = 0x18.
unsigned char field_bits(const SoakGate& gate) {
    unsigned bits = 0;
    for (std::uint32_t i = gate.bit_offset; i < gate.bit_offset + gate.bit_count; ++i) bits |= 0x80u >> i;
    return static_cast<unsigned char>(bits);
}

}  // namespace

std::string soak_configuration() {
    std::string text = "plant.net\n";
    char line[160];
    for (const SoakGate& g : soak_gates) {
        std::snprintf(line, sizeof line, "%u,%s,%d,%u,%u,%u,%u,0,0,0,0,0,0\n", unsigned(g.id), g.name, int(g.data_type),
                      unsigned(g.offset), unsigned(g.length), unsigned(g.bit_offset), unsigned(g.bit_count));
        text += line;
    }
    return text;
}

std::string soak_network(std::uint64_t pairs, std::uint64_t busy_write_period) {
    std::string text;
    for (const SoakGate& g : soak_gates) text += "nv " + std::string(g.name) + " " + std::to_string(g.size) + "\n";
    // Every pair reads its gate once, a write before merging.
    text += "fault NLGateRead";
    // One answer per pair; with a period of 10, reads 9, 19, 29 and so on get the 11.
    for (std::uint64_t read = 0; read < pairs; ++read)
        text += read % read_fault_period == read_fault_period - 1 ? " 11" : " 0";
    text += "\nfault NLGateWrite";
    // A busy write takes two entries, since its retry uses up the 0. The remainder makes write 999
    // busy for every period: 1000 gives 999, 1999 and so on.
    for (std::uint64_t write = 0; write < pairs / 2; ++write)
        text += write % busy_write_period == first_busy_write % busy_write_period ? " 200 0" : " 0";
    return text + "\n";
}

SoakModel::SoakModel() = default;

void SoakModel::make_write_data(const SoakGate& gate, std::uint64_t random, bool second_half,
                                unsigned char* data) const {
    std::memset(data, 0, gate_value_size);
    switch (gate.data_type) {
    // Masked here because apply_write ORs this byte in as it stands.
    case 11: data[gate.offset] = static_cast<unsigned char>(random) & field_bits(gate); break;
    case 13:
        for (std::uint32_t i = 0; i < 2; ++i)
            data[gate.offset + (second_half ? 2 : 0) + i] = static_cast<unsigned char>(random >> (8 * i));
        break;
    default:
        // The 8 random bytes repeat; XOR with i makes byte 8 differ from byte 0.
        for (std::uint32_t i = 0; i < gate.length; ++i)
            data[gate.offset + i] = static_cast<unsigned char>(random >> (8 * (i % 8)) ^ i);
        break;
    }
}

void SoakModel::apply_write(const SoakGate& gate, const unsigned char* data, bool second_half) {
    // The index is the gate's distance from the table's start, so gate must refer to a table
    // entry, not a copy.
    SoakValue& value = values_[static_cast<std::size_t>(&gate - soak_gates)];
    switch (gate.data_type) {
    case 11:
        // Bits outside the field survive: with mask 0x18, old value 0xFF and data 0x08 the result
        // is 0xEF.
        value[gate.offset] = static_cast<unsigned char>((value[gate.offset] & ~field_bits(gate)) | data[gate.offset]);
        break;
    case 13: {
        const std::uint32_t first = gate.offset + (second_half ? 2 : 0);
        value[first] = data[first];
        value[first + 1] = data[first + 1];
        break;
    }
    default: std::memcpy(value.data() + gate.offset, data + gate.offset, gate.length); break;
    }
    // The variable keeps only its own bytes.
    std::memset(value.data() + gate.size, 0, gate_value_size - gate.size);
}

}  // namespace media
