#include "log/formatted_line.h"

#include "log/log_file_buffer.h"

#include <charconv>
#include <cstring>

namespace media {

namespace {

// A plain loop, not the C runtime's memchr: in the Windows build that is a call into another
// module, whose code runs cold after every write call, for a text of a few tens of bytes.
bool holds_newline(const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (text[i] == '\n') return true;
    return false;
}

}  // namespace

void FormattedLine::text(const char* text, std::size_t count) {
    fixed(text, count);
    if (log_newline_is_crlf && !newline_) newline_ = holds_newline(text, count);
}

// A null text writes nothing, as the logger's own writer does.
void FormattedLine::text(const char* text) { this->text(text, text ? std::strlen(text) : 0); }

namespace {

template <class Integer>
void put_number(FormattedLine& line, Integer value) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    line.fixed(digits, static_cast<std::size_t>(end.ptr - digits));
}

}  // namespace

void FormattedLine::number(unsigned value) { put_number(*this, value); }

void FormattedLine::number(int value) { put_number(*this, value); }

}  // namespace media
