#pragma once
// Merging a host's data item into a gate's value image, by the gate's data type.

#include "config/gate_table.h"

namespace media {

// Bit i of the byte becomes bit 7 - i.
void reverse_bits(unsigned char& byte);

// Copies the item of the entry from the request's data into the image, both gate_value_size bytes.
// The entry's item must lie inside them (item_fits_value). second_half selects the two bytes after
// the first two of a data type 13 item.
void merge_item(const GateEntry& entry, const unsigned char* data, bool second_half, unsigned char* image);

}  // namespace media
