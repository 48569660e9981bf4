#pragma once
// A gate's item inside a value image (an answer's value, or a request's data): where it lies,
// its bytes, and its value as the gate's data type reads it.

#include "config/gate_table.h"

#include <cstddef>
#include <string>

namespace media {

struct ItemPlace {
    std::size_t offset = 0;
    std::size_t count = 0;  // 0: the item lies outside the value
};

// The bytes of the item: one for a bit field, four for the halves, the length of a byte range.
ItemPlace item_place(const GateEntry& gate);

// "bit field at byte 4, bits 2..4 from the top", "halves at byte 0", "bytes at byte 2, 3 byte(s)",
// "bit field at byte 0, no bits (bit count 0)".
std::string item_description(const GateEntry& gate);

// The item's value in the image: a bit field's bits as a number, the halves as two numbers (most
// significant byte first), a byte range in hex. Empty for an item outside the value or of no bits.
std::string item_value(const GateEntry& gate, const unsigned char* image);

// Lowercase hex, two digits per byte, no blanks.
std::string hex_text(const unsigned char* bytes, std::size_t count);

// The data type in words: "bit field", "halves" or "bytes".
const char* data_type_name(std::int32_t data_type);

}  // namespace media
