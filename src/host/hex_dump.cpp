#include "host/hex_dump.h"

namespace media {

namespace hex_dump_detail {

namespace {

// A dump line too long for a formatted line goes to the logger as one text per this many bytes.
constexpr std::size_t bytes_per_text = 16;

}  // namespace

void log_long_dump_line(Logger& log, const unsigned char* bytes, std::size_t count) {
    char text[bytes_per_text * 3 + 1];
    log << log_base(16);
    for (std::size_t piece = 0; piece < count; piece += bytes_per_text) {
        const std::size_t piece_count = count - piece < bytes_per_text ? count - piece : bytes_per_text;
        char* at = text;
        if (piece != 0) *at++ = ' ';
        *put_hex(at, bytes + piece, piece_count) = '\0';
        log << static_cast<const char*>(text);
    }
    log << log_base(10) << std::endl;
}

}  // namespace hex_dump_detail

}  // namespace media
