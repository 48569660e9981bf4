#include "file_logger.h"

#include "log_format.h"
#include "log_settings.h"
#include "time_text.h"

#include <fstream>
#include <locale>
#include <new>

namespace {

LogSettings load_settings() {
    std::ifstream settings("_logger", std::ios::binary);
    return settings.is_open() ? read_log_settings(settings) : silent_log_settings;
}

const std::string no_scope;

}  // namespace

FileLogger::FileLogger(const std::string& file_name) : file(log_newline_is_crlf), out(&file) {
    // Numbers look the same whatever locale the host process has made global.
    out.imbue(std::locale::classic());
    const LogSettings settings = load_settings();
    threshold = settings.threshold;
    enabled = settings.enabled;
    cap_bytes = log_cap_bytes(settings.max_size);
    if (!enabled)
        return;
    if (file.open(file_name))
        out << log_opening_prefix << current_time_text() << '\n';
    else
        out.setstate(std::ios_base::badbit);
}

FileLogger::~FileLogger() {
    if (enabled)
        out << log_closing_prefix << current_time_text() << '\n';
    file.close();
}

const std::string& FileLogger::top_scope() const {
    return unnamed_scopes > 0 || scopes.empty() ? no_scope : scopes.back();
}

bool FileLogger::let_through() {
    if (line_level < threshold || !enabled || out.fail() || file.position() >= cap_bytes)
        return false;
    if (at_line_start) {
        out << log_level_word(line_level) << top_scope() << log_scope_separator;
        at_line_start = false;
    }
    return true;
}

void FileLogger::push_scope(const std::string& name) {
    if (unnamed_scopes == 0) {
        try {
            scopes.push_back(name);
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    ++unnamed_scopes;
}

void FileLogger::pop_scope() {
    if (unnamed_scopes > 0)
        --unnamed_scopes;
    else if (!scopes.empty())
        scopes.pop_back();
}

template <class Item>
Logger& FileLogger::write(const Item& item) {
    if (let_through())
        out << item;
    return *this;
}

Logger& FileLogger::operator<<(IntManipulator manipulator) {
    if (let_through())
        manipulator.apply(out, manipulator.argument);
    return *this;
}

Logger& FileLogger::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    if (let_through()) {
        manipulator(out);
        // Only the standard end of line ends a line; std::flush and std::ends do not.
        if (manipulator == static_cast<std::ostream& (*)(std::ostream&)>(std::endl<char, std::char_traits<char>>))
            at_line_start = true;
    }
    return *this;
}

Logger& FileLogger::operator<<(const std::string& text) {
    // Up to the first NUL, as a zero-terminated string would be.
    return write(text.c_str());
}

Logger& FileLogger::operator<<(const char* text) { return write(text); }

Logger& FileLogger::operator<<(char c) { return write(c); }

Logger& FileLogger::operator<<(unsigned int value) { return write(value); }

Logger& FileLogger::operator<<(int value) { return write(value); }

Logger& FileLogger::operator<<(double value) { return write(value); }

Logger& FileLogger::set_level(int level) {
    line_level = level;
    return *this;
}

Logger* create_logger(const std::string& file_name) {
    try {
        return new FileLogger(file_name);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
