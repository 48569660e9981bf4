#pragma once
// Field-by-field equality of two gate entries; the reals by their bits, so that the same text
// read twice compares equal even if it ever gave a NaN.

#include "config/gate_table.h"

#include <cstring>

namespace media {

// Bit for bit, so that a NaN read twice compares equal to itself.
inline bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

inline bool same_gate_entry(const GateEntry& a, const GateEntry& b) {
    return a.name == b.name && a.data_type == b.data_type && a.valid == b.valid && a.offset == b.offset &&
           a.length == b.length && a.bit_offset == b.bit_offset && a.bit_count == b.bit_count &&
           a.aux_unsigned == b.aux_unsigned && same_bits(a.aux_real1, b.aux_real1) &&
           same_bits(a.aux_real2, b.aux_real2) && a.aux_int1 == b.aux_int1 && a.aux_int2 == b.aux_int2 &&
           a.aux_int3 == b.aux_int3;
}

}  // namespace media
