#include "hex_dump.h"

#include <string>

void log_hex_dump(Logger& log, const unsigned char* bytes, std::size_t count, std::size_t per_line) {
    static const char digits[] = "0123456789abcdef";
    std::string line;
    for (std::size_t start = 0; start < count; start += per_line) {
        const std::size_t end = start + per_line < count ? start + per_line : count;
        line.clear();
        for (std::size_t i = start; i < end; ++i) {
            if (i != start)
                line += ' ';
            line += digits[bytes[i] >> 4];
            line += digits[bytes[i] & 0x0f];
        }
        // A line is formatted here and handed over whole, so that a dump costs a few logger calls
        // even when logging is off; the base switch leaves the logger in decimal as every dump does.
        log << log_base(16) << line << log_base(10) << std::endl;
    }
}
