/*
 * Replays a formatted line item by item through the stream operators, then ends it with std::endl.
 */
#include "log/logger.h"

#include "log/formatted_line.h"

#include <cstring>

namespace media {

void Logger::write_line(const FormattedLine& line) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < line.item_count(); ++i) {
        const std::size_t end = line.item_end(i);
        if (line.item_base(i) != 0) {
            *this << log_base(line.item_base(i));
        } else {
            // Items lie back to back, so each is copied out to get its own terminator.
            char text[FormattedLine::capacity + 1];
            std::memcpy(text, line.data() + begin, end - begin);
            text[end - begin] = '\0';
            *this << static_cast<const char*>(text);
        }
        begin = end;
    }
    *this << std::endl;
}

}  // namespace media
