/*
 * Collects what is streamed into a logger as lines that tests can compare. Each streamed piece
 * passes through item, which opens a line with the current level and innermost scope if none is
 * open and otherwise appends to it, until std::endl closes the line.
 */
#include "tests/unit/support/capturing_logger.h"

#include <ostream>

namespace media {

std::ostream& operator<<(std::ostream& out, const LoggedLine& line) {
    return out << "{" << line.level << ", \"" << line.scope << "\", \"" << line.text << "\"}";
}

Logger& CapturingLogger::item(const std::string& text) {
    if (!open_) {
        lines.push_back({level_, scopes.empty() ? std::string() : scopes.back(), std::string()});
        open_ = true;
    }
    lines.back().text += text;
    return *this;
}

Logger& CapturingLogger::operator<<(IntManipulator m) {
    // The empty text opens a line, so a manipulator that comes first already fixes its level and
    // scope.
    item("");
    m.apply(format_, m.argument);
    return *this;
}

Logger& CapturingLogger::operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    item("");
    // std::endl is a template; the cast selects the one instantiation whose address can be
    // compared.
    if (manipulator == static_cast<std::ostream& (*)(std::ostream&)>(std::endl<char, std::char_traits<char>>))
        open_ = false;
    return *this;
}

std::vector<std::string> CapturingLogger::texts() const {
    std::vector<std::string> result;
    for (const LoggedLine& line : lines) result.push_back(line.text);
    return result;
}

std::vector<std::string> CapturingLogger::formatted() const {
    static const char* const words[] = {"info", "warning", "error"};
    std::vector<std::string> result;
    for (const LoggedLine& line : lines) {
        // Guards the index into words.
        const bool known = line.level >= level_info && line.level <= level_error;
        result.push_back(std::string(known ? words[line.level] : "default") + ": " + line.scope + ": " + line.text);
    }
    return result;
}

}  // namespace media
