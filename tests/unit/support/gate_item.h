#pragma once
// A gate entry as the loader stores it, with the item's place; the other fields stay 0.

#include "config/gate_table.h"

#include <cstdint>

namespace media {

inline GateEntry gate_item(const char* name, std::int32_t data_type, std::uint32_t offset, std::uint32_t length = 0,
                           std::uint32_t bit_offset = 0, std::uint32_t bit_count = 0) {
    GateEntry entry;
    entry.name = name;
    entry.data_type = data_type;
    entry.valid = 1;
    entry.offset = offset;
    entry.length = length;
    entry.bit_offset = bit_offset;
    entry.bit_count = bit_count;
    return entry;
}

}  // namespace media
