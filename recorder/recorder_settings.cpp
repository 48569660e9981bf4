#include "recorder/recorder_settings.h"

#include <cstring>

namespace media {

namespace {

struct Span {
    const char* begin;
    const char* end;
    bool is(const char* word) const {
        const std::size_t length = std::strlen(word);
        return std::size_t(end - begin) == length && std::memcmp(begin, word, length) == 0;
    }
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

Span trimmed(const char* begin, const char* end) {
    while (begin < end && blank(*begin)) ++begin;
    while (end > begin && blank(end[-1])) --end;
    return {begin, end};
}

bool parse_switch(Span value, bool& on) {
    if (value.is("on") || value.is("1") || value.is("true")) return on = true, true;
    if (value.is("off") || value.is("0") || value.is("false")) return on = false, true;
    return false;
}

bool parse_megabytes(Span value, std::uint64_t& bytes) {
    if (value.begin == value.end || value.end - value.begin > 4) return false;
    std::uint64_t megabytes = 0;
    for (const char* c = value.begin; c < value.end; ++c) {
        if (*c < '0' || *c > '9') return false;
        megabytes = megabytes * 10 + std::uint64_t(*c - '0');
    }
    if (megabytes > 4095) return false;
    bytes = megabytes << 20;
    return true;
}

bool apply_line(Span line, RecorderSettings& settings) {
    if (line.begin == line.end || *line.begin == ';' || *line.begin == '#') return true;
    const char* equals = static_cast<const char*>(std::memchr(line.begin, '=', std::size_t(line.end - line.begin)));
    if (!equals) return false;
    const Span key = trimmed(line.begin, equals);
    const Span value = trimmed(equals + 1, line.end);
    if (key.is("record")) return parse_switch(value, settings.record);
    if (key.is("max_size")) return parse_megabytes(value, settings.max_bytes);
    if (key.is("library")) {
        const std::size_t length = std::size_t(value.end - value.begin);
        if (length == 0 || length >= recorder_path_capacity) return false;
        std::memcpy(settings.library, value.begin, length);
        settings.library[length] = '\0';
        return true;
    }
    return false;
}

}  // namespace

RecorderSettings parse_recorder_settings(const char* text, std::size_t size) {
    RecorderSettings settings;
    std::memcpy(settings.library, recorder_default_library, sizeof recorder_default_library);
    if (!text) return settings;
    settings.record = true;
    const char* end = text + size;
    unsigned number = 1;
    for (const char* line = text; line < end; ++number) {
        const char* line_end = static_cast<const char*>(std::memchr(line, '\n', std::size_t(end - line)));
        if (!line_end) line_end = end;
        if (!apply_line(trimmed(line, line_end), settings) && settings.bad_line == 0) settings.bad_line = number;
        line = line_end + 1;
    }
    return settings;
}

}  // namespace media
