#include "log/file_logger.h"

#include "log/formatted_line.h"
#include "log/log_format.h"
#include "log/log_settings.h"
#include "log/time_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <locale>
#include <new>
#include <string_view>

namespace media {

FileLogger::FileLogger(const std::string& file_name) : file(log_newline_is_crlf), out(&file) {
    // Numbers look the same whatever locale the host process has made global.
    out.imbue(std::locale::classic());
    const LogSettings settings = load_log_settings();
    threshold = settings.threshold;
    enabled = settings.enabled;
    cap_bytes = log_cap_bytes(settings.max_size);
    if (!enabled) return;
    // Room for the scopes that the module nests, so that pushing one takes no memory later.
    scopes.reserve(reserved_scopes);
    if (file.open(file_name))
        put_frame_line(log_opening_prefix);
    else
        out.setstate(std::ios_base::badbit);
}

FileLogger::~FileLogger() {
    if (enabled) put_frame_line(log_closing_prefix);
    file.close();
}

void FileLogger::put_frame_line(const char* prefix) {
    const TimeText now = current_time_of_day();
    file.put_verbatim(prefix, std::strlen(prefix));
    file.put_verbatim(now.text, time_text_length);
    file.put_newline();
}

std::string_view FileLogger::top_scope() const {
    return unnamed_scopes > 0 || scopes.empty() ? std::string_view() : std::string_view(scopes.back());
}

bool FileLogger::silent() const {
    return !enabled || threshold > level_error || out.fail() || file.position() >= cap_bytes;
}

bool FileLogger::make_prefix() {
    const std::string_view scope = top_scope();
    const std::size_t separator_size = std::strlen(log_scope_separator);
    const std::size_t size = log_level_word_length + scope.size() + separator_size;
    if (size > kept_prefix_capacity) return false;
    char* at = std::copy_n(log_level_word(line_level), log_level_word_length, kept_prefix);
    at = std::copy_n(scope.data(), scope.size(), at);
    std::copy_n(log_scope_separator, separator_size, at);
    kept_prefix_size = size;
    kept_prefix_level = line_level;
    return true;
}

namespace {

// A short copy in whole words, a loop of a few instructions that may read and write up to three
// bytes past count: a line's copies run cold after each write call, where the inline copy of a
// length unknown when compiling takes a branch and a block of code for each size class.
[[gnu::always_inline]] inline char* copy_words(char* to, const char* from, std::size_t count) {
    for (std::size_t at = 0; at < count; at += 4) std::memcpy(to + at, from + at, 4);
    return to + count;
}

}  // namespace

static_assert(FileLogger::kept_prefix_capacity % 4 == 0 && FormattedLine::capacity % 4 == 0,
              "the kept prefix and a formatted line are arrays of whole words");

Logger& FileLogger::set_level(int level) {
    line_level = level;
    return *this;
}

bool FileLogger::would_write() const {
    return line_level >= threshold && enabled && !out.fail() && file.position() < cap_bytes;
}

// Inline in write_line: after the write call each return up the chain starts cold.
[[gnu::always_inline]] inline bool FileLogger::store_whole_line(const FormattedLine& line) {
    if (log_newline_is_crlf && (line.may_hold_newline() || top_scope_holds_newline)) return false;
    if (stream_formats() || !keep_prefix()) return false;
    // Every item and the end of line pass the cap when the line begins below it by its length.
    const std::size_t text_size = kept_prefix_size + line.size();
    if (text_size >= cap_bytes - file.position()) return false;
    const std::size_t total = text_size + log_newline_size;
    if (total > log_line_part_size) return false;
    char* at = file.room(total);
    if (!at) {
        // The buffer has failed: the stream fails with it, as a refused store would fail it.
        out.setstate(std::ios_base::badbit);
        return true;
    }
    // The kept prefix and the line lie in arrays of whole words and room leaves slack past the
    // line, so their word copies stay within both.
    at = copy_words(at, kept_prefix, kept_prefix_size);
    at = copy_words(at, line.data(), line.size());
    std::memcpy(at, log_newline, log_newline_size);
    file.commit(total);
    if (!file.write_waiting()) out.setstate(std::ios_base::badbit);
    return true;
}

void FileLogger::write_line(const FormattedLine& line) {
    if (!would_write()) return;
    if (!at_line_start || !store_whole_line(line)) store_line_through_gate(line);
}

void FileLogger::store_line_through_gate(const FormattedLine& line) {
    const std::string_view scope = top_scope();
    // A newline inside the line (stored as CR LF on Windows) or a format state of the caller's
    // is left to the single writes.
    if (stream_formats() ||
        (log_newline_is_crlf && (line.may_hold_newline() || (at_line_start && top_scope_holds_newline)))) {
        Logger::write_line(line);
        return;
    }
    const std::uint64_t room = cap_bytes - file.position();
    const std::size_t prefix_size =
        at_line_start ? log_level_word_length + scope.size() + std::strlen(log_scope_separator) : 0;
    // Items let through, the end of line counted as the item after the last: item i begins at
    // the line's start when it is the first, else after the prefix and the items before it.
    const std::size_t items = line.item_count();
    std::size_t passed = items + 1;
    if (prefix_size + line.size() >= room) {
        passed = 1;
        while (passed <= items && prefix_size + line.item_end(passed - 1) < room) ++passed;
    }
    const std::size_t text_items = passed > items ? items : passed;
    const std::size_t text_size = text_items == 0 ? 0 : line.item_end(text_items - 1);
    const bool ends = passed > items;
    const std::size_t separator_size = std::strlen(log_scope_separator);
    const std::size_t total = prefix_size + text_size + (ends ? file.newline_size() : 0);
    // A scope name too long to wait whole in the buffer is stored in parts.
    if (total > log_line_part_size) {
        Logger::write_line(line);
        return;
    }
    char* at = file.room(total);
    if (!at) {
        // The buffer has failed: the stream fails with it, as a refused store would fail it.
        out.setstate(std::ios_base::badbit);
        return;
    }
    char* const start = at;
    if (at_line_start) {
        std::memcpy(at, log_level_word(line_level), log_level_word_length);
        at += log_level_word_length;
        if (!scope.empty()) std::memcpy(at, scope.data(), scope.size());
        at += scope.size();
        at = std::copy_n(log_scope_separator, separator_size, at);
        at_line_start = false;
    }
    std::memcpy(at, line.data(), text_size);
    at += text_size;
    if (ends) {
        std::memcpy(at, file.newline(), file.newline_size());
        at += file.newline_size();
    }
    file.commit(static_cast<std::size_t>(at - start));
    if (!ends) return;
    at_line_start = true;
    if (!file.write_waiting()) out.setstate(std::ios_base::badbit);
}

bool FileLogger::let_through() {
    if (!would_write()) return false;
    if (at_line_start) {
        const char* word = log_level_word(line_level);
        const std::string_view scope = top_scope();
        if (stream_formats()) {
            out << word << scope << log_scope_separator;
        } else {
            put(word, std::strlen(word));
            put(scope.data(), scope.size());
            put(log_scope_separator, std::strlen(log_scope_separator));
        }
        at_line_start = false;
    }
    return true;
}

void FileLogger::put(const char* text, std::size_t count) {
    if (!file.put(text, count)) out.setstate(std::ios_base::badbit);
}

bool FileLogger::stream_formats() const {
    constexpr std::ios_base::fmtflags stream_only =
        std::ios_base::showbase | std::ios_base::showpos | std::ios_base::uppercase | std::ios_base::unitbuf;
    return out.width() != 0 || (out.flags() & stream_only) != 0;
}

void FileLogger::push_scope(const std::string& name) {
    // A disabled log shows no scope: only the balance of pushes and pops is kept.
    if (unnamed_scopes == 0 && enabled) {
        try {
            scopes.push_back(name);
            note_top_scope();
            return;
        } catch (const std::bad_alloc&) {}
    }
    ++unnamed_scopes;
    note_top_scope();
}

void FileLogger::pop_scope() {
    if (unnamed_scopes > 0)
        --unnamed_scopes;
    else if (!scopes.empty())
        scopes.pop_back();
    note_top_scope();
}

void FileLogger::note_top_scope() {
    kept_prefix_size = 0;
    if (log_newline_is_crlf) top_scope_holds_newline = top_scope().find('\n') != std::string_view::npos;
}

template <class Item>
Logger& FileLogger::write(const Item& item) {
    if (let_through()) out << item;
    return *this;
}

Logger& FileLogger::operator<<(IntManipulator manipulator) {
    if (let_through()) manipulator.apply(out, manipulator.argument);
    return *this;
}

Logger& FileLogger::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    if (!let_through()) return *this;
    // Only the standard end of line ends a line; std::flush and std::ends do not.
    if (manipulator != static_cast<std::ostream& (*)(std::ostream&)>(std::endl<char, std::char_traits<char>>)) {
        manipulator(out);
        return *this;
    }
    // What std::endl does, without the stream's sentries: the newline, then the flush.
    put("\n", 1);
    if (file.pubsync() == -1) out.setstate(std::ios_base::badbit);
    at_line_start = true;
    return *this;
}

Logger& FileLogger::write_text(const char* text, std::size_t count) {
    // A long text passes the gate part by part, so that it overruns the cap by one part at most.
    do {
        if (!let_through()) return *this;
        const std::size_t part = count < log_line_part_size ? count : log_line_part_size;
        if (stream_formats())
            out << std::string_view(text, part);
        else
            put(text, part);
        text += part;
        count -= part;
    } while (count > 0);
    return *this;
}

template <class Integer>
Logger& FileLogger::write_integer(Integer value) {
    if (!let_through()) return *this;
    if (stream_formats()) {
        out << value;
        return *this;
    }
    // In octal and hexadecimal the stream shows a signed value's bits as unsigned.
    const std::ios_base::fmtflags basefield = out.flags() & std::ios_base::basefield;
    const int base = basefield == std::ios_base::hex ? 16 : basefield == std::ios_base::oct ? 8 : 10;
    char digits[16];
    const std::to_chars_result end =
        base == 10 ? std::to_chars(digits, digits + sizeof digits, value)
                   : std::to_chars(digits, digits + sizeof digits, static_cast<unsigned int>(value), base);
    put(digits, static_cast<std::size_t>(end.ptr - digits));
    return *this;
}

// A dropped text is not measured.
Logger& FileLogger::operator<<(const std::string& text) {
    // Up to the first NUL, as a zero-terminated string would be.
    return would_write() ? write_text(text.c_str(), std::strlen(text.c_str())) : *this;
}

// A null text writes nothing, rather than crashing the host.
Logger& FileLogger::operator<<(const char* text) {
    return would_write() ? write_text(text, text ? std::strlen(text) : 0) : *this;
}

Logger& FileLogger::operator<<(char c) { return write_text(&c, 1); }

Logger& FileLogger::operator<<(unsigned int value) { return write_integer(value); }

Logger& FileLogger::operator<<(int value) { return write_integer(value); }

Logger& FileLogger::operator<<(double value) { return write(value); }

Logger* create_logger(const std::string& file_name) {
    try {
        return new FileLogger(file_name);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace media
