/*
 * Finds a gate's item in a value image and turns it into text. item_place settles whether the item
 * fits and how many bytes it takes, and item_value reads the image only when that count is not
 * zero. item_description needs no image, so it can also describe an item that does not fit. A data
 * type other than bit field or halves is handled as a byte range.
 */
#include "tools/mediahost/item_value.h"

namespace media {

const char* data_type_name(std::int32_t data_type) {
    switch (data_type) {
    case data_type_bit_field: return "bit field";
    case data_type_halves: return "halves";
    default: return "bytes";
    }
}

ItemPlace item_place(const GateEntry& gate) {
    if (!item_fits_value(gate)) return {};
    switch (gate.data_type) {
    case data_type_bit_field: return {gate.offset, 1};
    case data_type_halves: return {gate.offset, 4};
    default: return {gate.offset, gate.length};
    }
}

std::string item_description(const GateEntry& gate) {
    std::string text = std::string(data_type_name(gate.data_type)) + " at byte " + std::to_string(gate.offset);
    switch (gate.data_type) {
    case data_type_bit_field:
        // Without bits there is no last bit to name: offset + count - 1 would fall before the
        // first.
        if (gate.bit_count == 0) return text + ", no bits (bit count 0)";
        return text + ", bits " + std::to_string(gate.bit_offset) + ".." +
               std::to_string(gate.bit_offset + gate.bit_count - 1) + " from the top";
    case data_type_halves: return text;
    default: return text + ", " + std::to_string(gate.length) + " byte(s)";
    }
}

std::string hex_text(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string item_value(const GateEntry& gate, const unsigned char* image) {
    const ItemPlace place = item_place(gate);
    if (place.count == 0) return std::string();
    const unsigned char* item = image + place.offset;
    switch (gate.data_type) {
    case data_type_bit_field: {
        if (gate.bit_count == 0) return std::string();
        // Shifts the field's last bit down to bit 0 and masks off what lies above. Offset 2 and
        // count 3 shift by 3 and mask with 7, so 0x58 gives 3. Offset plus count must not exceed
        // 8.
        const unsigned field = (item[0] >> (8 - gate.bit_offset - gate.bit_count)) & ((1u << gate.bit_count) - 1);
        return std::to_string(field);
    }
    case data_type_halves: return std::to_string(item[0] << 8 | item[1]) + " " + std::to_string(item[2] << 8 | item[3]);
    default: return hex_text(item, place.count);
    }
}

}  // namespace media
