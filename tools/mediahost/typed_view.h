#pragma once
// Typed views of an item's bytes: integers and floats big-endian (the network's byte order) or
// little-endian, and text.

#include <cstddef>
#include <string>

namespace media {

enum class ViewType { int8, uint8, int16, uint16, int32, uint32, float32, text };

struct TypedView {
    ViewType type = ViewType::text;
    bool little_endian = false;
};

// "int16", "uint32-le", "float32", "text", ...; false for anything else.
bool parse_view(const std::string& word, TypedView& view);

// "int16-le", "float32", "text".
std::string view_name(const TypedView& view);

// The names that parse_view takes, for messages.
extern const char* const view_names;

// The bytes seen as the view: numbers separated by blanks, or the text up to its first NUL with
// other unprintable bytes as \xNN. False, with the reason, when the count is not a whole number
// of values.
bool view_bytes(const TypedView& view, const unsigned char* bytes, std::size_t count, std::string& text,
                std::string& error);

// One value written in the view into `count` bytes: a number (decimal, or hex after 0x; a sign
// for the signed types and float32) when `count` is the width of one, or text padded with NULs.
// False, with the reason.
bool encode_view(const TypedView& view, const std::string& text, std::size_t count, unsigned char* bytes,
                 std::string& error);

}  // namespace media
