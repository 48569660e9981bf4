#pragma once

#include "log/formatted_line.h"
#include "log/logger.h"

#include <cstddef>
#include <cstring>

namespace media {

namespace hex_dump_detail {

// Each byte's two digits and the blank after them, padded to four bytes, so that a byte costs
// one word's copy.
struct HexTable {
    char text[256][4];
    constexpr HexTable() : text{} {
        constexpr char digits[] = "0123456789abcdef";
        for (int byte = 0; byte < 256; ++byte) {
            text[byte][0] = digits[byte >> 4];
            text[byte][1] = digits[byte & 0x0f];
            text[byte][2] = ' ';
        }
    }
};
inline constexpr HexTable hex_table;

// Two digits a byte, one blank between bytes, nothing after the last; count is at least 1. A
// byte's fourth, padding byte lands where the next byte's digits then go, never past them.
inline char* put_hex(char* at, const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i + 1 < count; ++i, at += 3) std::memcpy(at, hex_table.text[bytes[i]], 4);
    std::memcpy(at, hex_table.text[bytes[count - 1]], 2);
    return at + 2;
}

// A dump line too long for a formatted line, as texts of a few bytes each.
void log_long_dump_line(Logger& log, const unsigned char* bytes, std::size_t count);

}  // namespace hex_dump_detail

// Writes count bytes as lines of per_line bytes (the last one shorter), two lowercase hex digits
// each, one blank between them. The lines take the level in force. Inline where the dump is
// written, so that each line's write call returns straight into that code: after a write call
// every return up the chain starts cold.
[[gnu::always_inline]] inline void log_hex_dump(Logger& log, const unsigned char* bytes, std::size_t count,
                                                std::size_t per_line) {
    // Nothing of a dropped dump would reach the log, its base switches included.
    if (!log.would_write()) return;
    for (std::size_t start = 0; start < count; start += per_line) {
        const std::size_t line_count = count - start < per_line ? count - start : per_line;
        // Each line is formatted once and handed over whole; it switches the base to 16 and back,
        // so that the logger is left in decimal as every dump leaves it.
        FormattedLine line;
        line.base(16);
        char* text = line.item(line_count * 3 - 1);
        line.base(10);
        if (!line.fits()) {
            hex_dump_detail::log_long_dump_line(log, bytes + start, line_count);
            continue;
        }
        hex_dump_detail::put_hex(text, bytes + start, line_count);
        log.write_line(line);
    }
}

// Every dump of a request, an answer or a value image shows this much of it.
constexpr std::size_t dump_bytes = 32;
constexpr std::size_t dump_bytes_per_line = 16;

}  // namespace media
