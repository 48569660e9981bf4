/*
 * Converts between raw bytes and text for the types that --as offers. parse_view turns a word into
 * a TypedView, view_bytes decodes an item with it, and encode_view does the reverse for one value.
 * Numbers pass through a 32-bit pattern in both directions: unsigned_value and the loop at the end
 * of encode_view handle byte order, while number_text and integer_bits handle sign and range. Text
 * bypasses that pattern and is treated byte by byte.
 */
#include "tools/mediahost/typed_view.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace media {

// Kept by hand beside the views table, so a type added to one must be added to the other.
const char* const view_names = "int8, uint8, int16, uint16, int32, uint32, float32 (each also with -le), text";

namespace {

struct ViewName {
    const char* name;
    ViewType type;
    std::size_t width;
};

constexpr ViewName views[] = {
    {"int8", ViewType::int8, 1},       {"uint8", ViewType::uint8, 1}, {"int16", ViewType::int16, 2},
    {"uint16", ViewType::uint16, 2},   {"int32", ViewType::int32, 4}, {"uint32", ViewType::uint32, 4},
    {"float32", ViewType::float32, 4}, {"text", ViewType::text, 1},
};

// A type without a row would be taken for int8, so each ViewType needs its row in the table.
const ViewName& view_of(ViewType type) {
    for (const ViewName& v : views)
        if (v.type == type) return v;
    return views[0];
}

// The most significant byte is taken first and pushed up by the later ones: 01 02 gives 258, or
// 513 as little endian. The result holds at most 4 bytes.
std::uint32_t unsigned_value(const unsigned char* bytes, std::size_t width, bool little_endian) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | bytes[little_endian ? width - 1 - i : i];
    return value;
}

// The shortest text that reads back as the same float.
std::string float_text(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char text[32];
    // Nine significant digits are enough for a 32-bit float, so the last round needs no further
    // fallback. 0.1 is done at 6 digits, while 16777216 needs 8, as fewer read back as another
    // number.
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

// The bits arrive without sign extension. The cast to the type's own width restores the sign, so
// 0xff is -1 as int8 but 255 as uint8, which takes the default branch.
std::string number_text(ViewType type, std::uint32_t bits) {
    switch (type) {
    case ViewType::int8: return std::to_string(static_cast<std::int8_t>(bits));
    case ViewType::int16: return std::to_string(static_cast<std::int16_t>(bits));
    case ViewType::int32: return std::to_string(static_cast<std::int32_t>(bits));
    case ViewType::float32: {
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return float_text(value);
    }
    default: return std::to_string(bits);
    }
}

std::string text_of(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // A zero byte ends the text, so the padding that encode_view adds is not shown.
    for (std::size_t i = 0; i < count && bytes[i] != 0; ++i) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            text += static_cast<char>(c);
        } else {
            // The backslash is doubled so that a real one cannot be mistaken for the start of an
            // escaped byte.
            text += c == '\\' ? "\\\\" : std::string("\\x") + digits[c >> 4] + digits[c & 15];
        }
    }
    return text;
}

bool is_signed(ViewType type) { return type == ViewType::int8 || type == ViewType::int16 || type == ViewType::int32; }

// The bits of an integer of `width` bytes written as text; false when it is none or does not fit.
bool integer_bits(ViewType type, std::size_t width, const std::string& text, std::uint32_t& bits) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative && !is_signed(type)) return false;
    const std::string digits = negative ? text.substr(1) : text;
    // The sign is already removed, so -0x10 is accepted as -16. A bare 0x is not taken as hex and
    // then fails the decimal digit test.
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    const std::string body = hex ? digits.substr(2) : digits;
    // Ten characters suffice for the largest uint32, 4294967295, and keep std::strtoull far from
    // overflow. Leading zeros count towards the limit.
    if (body.empty() || body.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos ||
        body.size() > 10)
        return false;
    const unsigned long long magnitude = std::strtoull(body.c_str(), nullptr, hex ? 16 : 10);
    // The number of patterns of this width, 256 for one byte. For four bytes it is 2 to the 32nd,
    // which needs the 64-bit type.
    const unsigned long long span = 1ull << (8 * width);
    if (is_signed(type)) {
        // The negative side reaches one further: int8 takes -128 but stops at 127.
        if (negative ? magnitude > span / 2 : magnitude >= span / 2) return false;
        // Two's complement within the width: -1 as int8 becomes 256 - 1 = 0xff. The mask matters
        // for -0, where 256 - 0 would not fit the byte.
        bits = static_cast<std::uint32_t>((negative ? span - magnitude : magnitude) & (span - 1));
    } else {
        if (magnitude >= span) return false;
        bits = static_cast<std::uint32_t>(magnitude);
    }
    return true;
}

}  // namespace

std::string view_name(const TypedView& view) {
    return std::string(view_of(view.type).name) + (view.little_endian ? "-le" : "");
}

bool parse_view(const std::string& word, TypedView& view) {
    // The length test keeps a bare -le from leaving an empty name.
    const bool little_endian = word.size() > 3 && word.compare(word.size() - 3, 3, "-le") == 0;
    const std::string name = little_endian ? word.substr(0, word.size() - 3) : word;
    for (const ViewName& v : views) {
        // Text has no byte order, so text-le is refused. On a false result the view stays
        // unchanged.
        if (name == v.name && !(little_endian && v.type == ViewType::text)) {
            view.type = v.type;
            view.little_endian = little_endian;
            return true;
        }
    }
    return false;
}

bool view_bytes(const TypedView& view, const unsigned char* bytes, std::size_t count, std::string& text,
                std::string& error) {
    text.clear();
    if (view.type == ViewType::text) {
        text = text_of(bytes, count);
        return true;
    }
    const ViewName& v = view_of(view.type);
    // An item may hold several numbers: 6 bytes are three int16, but no whole number of int32.
    if (count == 0 || count % v.width != 0) {
        error = std::to_string(count) + " byte(s) are not a whole number of " + v.name + " (" +
                std::to_string(v.width) + " byte(s) each)";
        return false;
    }
    for (std::size_t at = 0; at < count; at += v.width) {
        // view_item looks for this blank to tell several numbers from one.
        if (at > 0) text += ' ';
        text += number_text(view.type, unsigned_value(bytes + at, v.width, view.little_endian));
    }
    return true;
}

bool encode_view(const TypedView& view, const std::string& text, std::size_t count, unsigned char* bytes,
                 std::string& error) {
    if (view.type == ViewType::text) {
        if (text.size() > count) {
            error = "text of at most " + std::to_string(count) + " character(s), not " + text;
            return false;
        }
        // Short text is filled up with zeros, which also clears old bytes of the item. Text of the
        // full length gets no closing zero.
        for (std::size_t i = 0; i < count; ++i) bytes[i] = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        return true;
    }
    const ViewName& v = view_of(view.type);
    // Writing takes exactly one number, unlike view_bytes, which accepts a row of them.
    if (count != v.width) {
        error = "an item of " + std::to_string(v.width) + " byte(s) for " + view_name(view) + ", not one of " +
                std::to_string(count);
        return false;
    }
    std::uint32_t bits = 0;
    if (view.type == ViewType::float32) {
        char* end = nullptr;
        const float value = std::strtof(text.c_str(), &end);
        // The end pointer catches trailing characters, as in 21.5x, and the infinity test also
        // catches overflow, as in 1e39.
        if (text.empty() || *end != '\0' || std::isnan(value) || std::isinf(value)) {
            error = "a finite decimal number for float32, not " + text;
            return false;
        }
        std::memcpy(&bits, &value, sizeof bits);
    } else if (!integer_bits(view.type, v.width, text, bits)) {
        error = "a whole number that " + view_name(view) + " holds, not " + text;
        return false;
    }
    // Mirrors unsigned_value: 258 as uint16 is written as 01 02, and as 02 01 in little endian.
    for (std::size_t i = 0; i < v.width; ++i) {
        const std::size_t shift = 8 * (view.little_endian ? i : v.width - 1 - i);
        bytes[i] = static_cast<unsigned char>(bits >> shift);
    }
    return true;
}

}  // namespace media
