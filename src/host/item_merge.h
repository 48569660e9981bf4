#pragma once
// Merging a host's data item into a gate's value image, by the gate's data type. Inline: it is
// a step of every write request.

#include "config/gate_table.h"

#include <cstring>

namespace media {

// Bit i of the byte becomes bit 7 - i.
inline void reverse_bits(unsigned char& byte) {
    unsigned char reversed = 0;
    for (int i = 0; i < 8; ++i)
        if (byte & (1u << i)) reversed |= static_cast<unsigned char>(0x80u >> i);
    byte = reversed;
}

// Copies the item of the entry from the request's data into the image, both gate_value_size bytes.
// The entry's item must lie inside them (item_fits_value). second_half selects the two bytes after
// the first two of a data type 13 item.
inline void merge_item(const GateEntry& entry, const unsigned char* data, bool second_half, unsigned char* image) {
    const std::uint32_t offset = entry.offset;
    switch (entry.data_type) {
    case data_type_bit_field: {
        // The field's bits are counted from the most significant bit: build the mask from the
        // least significant one and mirror it. The request byte carries the field already in place.
        unsigned char keep = static_cast<unsigned char>(~(((1u << entry.bit_count) - 1u) << entry.bit_offset));
        reverse_bits(keep);
        image[offset] = static_cast<unsigned char>((image[offset] & keep) | data[offset]);
        break;
    }
    case data_type_halves: {
        const std::uint32_t half = second_half ? offset + 2 : offset;
        image[half] = data[half];
        image[half + 1] = data[half + 1];
        break;
    }
    default: std::memcpy(image + offset, data + offset, entry.length); break;
    }
}

}  // namespace media
