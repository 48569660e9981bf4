/*
 * Builds the requests that the host sends: a read, a write with its value encoded by the gate's
 * data type or by a typed view, and a raw one from hex digits. write_request starts from
 * make_request and then fills in just the item's bytes, while raw_request sets the whole image.
 * Both byte paths share hex_bytes.
 */
#include "tools/mediahost/request_image.h"

#include "tools/mediahost/host_command.h"

#include <cctype>
#include <vector>

namespace media {

namespace {

// Drops the blanks first, so "0a 1b" and "0a1b" read the same. Bytes are appended as they are
// decoded, so after a false result the vector may hold some of them.
bool hex_bytes(const std::string& text, std::vector<unsigned char>& bytes) {
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    if (digits.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // Both digits are tested before std::stoi, which would throw on "zz" and accept "1z" as 1.
        if (!std::isxdigit(static_cast<unsigned char>(digits[i])) ||
            !std::isxdigit(static_cast<unsigned char>(digits[i + 1])))
            return false;
        bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return true;
}

}  // namespace

RequestBytes read_request(std::uint32_t id) { return make_request(command_read, id); }

bool write_request(std::uint32_t id, const GateEntry& gate, const std::string& value, bool second_half,
                   const TypedView* view, RequestBytes& request, std::string& error) {
    // The request is replaced before the value is checked: after a false result it is a write
    // request without a valid item.
    request = make_request(command_write, id, second_half ? 1 : 0);
    // An item outside the value is sent without it: refusing it is the module's business.
    if (!item_fits_value(gate)) return true;
    unsigned char* data = request.data() + request_data_at + gate.offset;
    if (view && gate.data_type == data_type_bit_field) {
        error = "its field's value, which no --as changes";
        return false;
    }
    // Each half is an item of two bytes to the view, so int16 fits and int32 is refused.
    if (view && gate.data_type == data_type_halves)
        return encode_view(*view, value, 2, data + (second_half ? 2 : 0), error);
    if (view) return encode_view(*view, value, gate.length, data, error);
    unsigned long long number = 0;
    switch (gate.data_type) {
    case data_type_bit_field: {
        // A field of 3 bits holds at most 7; one of no bits gives 0 here and is refused by the
        // test below.
        const unsigned long long largest = (1ull << gate.bit_count) - 1;
        if (gate.bit_count == 0 || !parse_number(value, largest, number)) {
            error = "a value from 0 to " + std::to_string(largest) + " for a bit field of " +
                    std::to_string(gate.bit_count) + " bit(s), not " + value;
            return false;
        }
        // The reverse of the shift in item_value: value 3 at offset 2 with 3 bits moves up by 3
        // and gives 0x18. The assignment leaves the byte's other bits 0.
        data[0] = static_cast<unsigned char>(number << (8 - gate.bit_offset - gate.bit_count));
        return true;
    }
    case data_type_halves:
        if (!parse_number(value, 0xffff, number)) {
            error = "a value from 0 to 65535 for a half, not " + value;
            return false;
        }
        data[second_half ? 2 : 0] = static_cast<unsigned char>(number >> 8);
        data[second_half ? 3 : 1] = static_cast<unsigned char>(number);
        return true;
    default: {
        std::vector<unsigned char> bytes;
        // The length must match exactly; a short value is refused, not padded.
        if (!hex_bytes(value, bytes) || bytes.size() != gate.length) {
            error = std::to_string(gate.length) + " byte(s) in hex (" + std::to_string(2 * gate.length) +
                    " digits), not " + value;
            return false;
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) data[i] = bytes[i];
        return true;
    }
    }
}

bool raw_request(const std::string& hex, RequestBytes& request, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!hex_bytes(hex, bytes) || bytes.size() > request.size()) {
        error = "at most " + std::to_string(request_size) + " bytes in hex, two digits per byte, not " + hex;
        return false;
    }
    // Reached only with good input, so a refused text leaves the caller's request as it was.
    request.fill(0);
    for (std::size_t i = 0; i < bytes.size(); ++i) request[i] = bytes[i];
    return true;
}

}  // namespace media
