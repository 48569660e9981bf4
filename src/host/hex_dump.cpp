#include "host/hex_dump.h"

namespace media {

namespace {

// A dump line goes to the logger as one text per this many bytes: every dump of the module
// (16 bytes a line) is one text a line.
constexpr std::size_t bytes_per_text = 16;

}  // namespace

void log_hex_dump(Logger& log, const unsigned char* bytes, std::size_t count, std::size_t per_line) {
    // Nothing of a dropped dump would reach the log, its base switches included.
    if (!log.would_write()) return;
    static const char digits[] = "0123456789abcdef";
    // Formatted on the stack and handed over whole, so that a dump costs a few logger calls and
    // no allocation; the base switch leaves the logger in decimal as every dump does.
    char text[bytes_per_text * 3 + 1];
    for (std::size_t start = 0; start < count; start += per_line) {
        const std::size_t end = start + per_line < count ? start + per_line : count;
        log << log_base(16);
        for (std::size_t piece = start; piece < end; piece += bytes_per_text) {
            const std::size_t piece_end = piece + bytes_per_text < end ? piece + bytes_per_text : end;
            char* p = text;
            for (std::size_t i = piece; i < piece_end; ++i) {
                if (i != start) *p++ = ' ';
                *p++ = digits[bytes[i] >> 4];
                *p++ = digits[bytes[i] & 0x0f];
            }
            *p = '\0';
            log << static_cast<const char*>(text);
        }
        log << log_base(10) << std::endl;
    }
}

}  // namespace media
