/*
 * Compares what the module takes from a logger settings file with what the text suggests to a
 * reader, and warns wherever the two differ. The checker asks the settings functions for the
 * deciding line and the value of each key, then scans its own copy of the lines for near-misses
 * around it. The file name and a Ctrl-Z are checked separately. Findings arise key by key, so they
 * are sorted by line before the settings are read for the result. All passes share one stream, so
 * a pass that reads it directly has to rewind it first.
 */
#include "tools/lwcheck/logger_check.h"

#include "tools/lwcheck/config_traps.h"

#include <algorithm>
#include <sstream>

namespace media {

namespace {

// is_bool selects how the value is read and which fallback is quoted. int_fallback has no effect
// for a bool key, whose fallback is enabled_fallback.
struct Key {
    const char* name;
    bool is_bool;
    int int_fallback;
};

const Key keys[] = {
    {level_key, false, level_fallback},
    {max_size_key, false, max_size_fallback},
    {enabled_key, true, 0},
};

constexpr int largest_level = 2;
// 4095 * 1048576 is 4293918720, which fits in 32 bits; 4096 megabytes would be 4294967296, one
// more than the largest value.
constexpr int largest_whole_cap = 4095;  // megabytes whose cap still fits the 32-bit file position

// Changes ASCII letters only and keeps the length, so a position found in the lowered copy is
// valid in the original text too.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Takes off CR as well as blanks and tabs: " 10\r" becomes "10". Text with nothing else in it
// gives "", and without that early return the length would be computed from npos.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

std::vector<std::string> lines_of(std::istream& file) {
    // A seek does nothing on a stream that has failed, as it has after being read to its end, so
    // the state is cleared first.
    file.clear();
    file.seekg(0);
    std::vector<std::string> lines;
    std::string line;
    while (read_settings_line(file, line)) lines.push_back(line);
    return lines;
}

// The line sets this key as it looks: the key at its very start, then "=" after blanks only.
bool sets_key(const std::string& line, const std::string& key) {
    // A line shorter than the key compares unequal, so it needs no test of its own.
    if (line.compare(0, key.size(), key) != 0) return false;
    // With a key "key", the line "key  =5" passes, while "keys=5" and "key" alone do not.
    const std::size_t next = line.find_first_not_of(" \t", key.size());
    return next != std::string::npos && line[next] == '=';
}

std::string fallback_text(const Key& key) {
    return key.is_bool ? std::string(enabled_fallback ? "true" : "false") : std::to_string(key.int_fallback);
}

// What the value says to a reader, or "" when it says nothing clear.
std::string apparent_bool(const std::string& value) {
    // Accepts more spellings than the module does, " Yes\r" for one. The answer only shapes the
    // wording of a warning, never the value that is reported as read.
    const std::string word = lowered(trimmed(value));
    for (const char* yes : {"true", "on", "yes", "1", "enabled", "enable"})
        if (word == yes) return "true";
    for (const char* no : {"false", "off", "no", "0", "disabled", "disable"})
        if (word == no) return "false";
    return "";
}

// Keeps references to the stream and the result, so both must outlive it. lines_ is copied once at
// construction; its index i is line i + 1.
class LoggerChecker {
public:
    LoggerChecker(std::istream& file, LoggerCheck& check) : file_(file), check_(check), lines_(lines_of(file)) {}

    void run(const std::string& file_name) {
        // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole name is
        // kept.
        const std::string base = file_name.substr(file_name.find_last_of("/\\") + 1);
        if (base != "_logger" && lowered(base).rfind("_logger", 0) == 0)
            warn(0, 0,
                 "the module reads only a file named exactly \"_logger\", not " + quoted_text(base) +
                     " (Windows hides known extensions such as .txt); expected the file renamed to \"_logger\"");
        for (const Key& key : keys) check_key(key);
        check_text_end();
        // The sort must be stable so that findings on the same line stay in the order in which
        // they were made.
        std::stable_sort(check_.diagnostics.begin(), check_.diagnostics.end(),
                         [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
        check_.settings = read_log_settings(file_);
    }

private:
    void check_key(const Key& key) {
        // A number of 0 means that no line decides the key and the module uses its fallback.
        const SettingLine decides = find_setting(file_, key.name);
        const std::string name = key.name;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string& line = lines_[i];
            // Lines with the key in its exact case are left to the code below, so this loop sees
            // only spellings such as all capitals. Since the line is lowered before the search,
            // the key names must be in lower case.
            if ((!line.empty() && line[0] == ';') || line.find(name) != std::string::npos) continue;
            const std::size_t at = lowered(line).find(name);
            if (at == std::string::npos) continue;
            warn(i + 1, at + 1,
                 "key " + quoted_text(line.substr(at, name.size())) + " in other case: the module looks for " +
                     quoted_text(name) + " only and " +
                     (decides.number ? "reads it from line " + std::to_string(decides.number)
                                     : "takes " + fallback_text(key)) +
                     "; expected " + quoted_text(name));
        }
        if (!decides.number) return;
        const std::string& line = decides.text;
        const std::size_t key_at = line.find(name);
        // This line still decides the key. A later line with a proper value is not used in its
        // place, and the loop at the end reports it as set again.
        if (line.find('=') == std::string::npos) {
            warn(decides.number, key_at + 1,
                 "the first line that contains " + quoted_text(name) + " has no \"=\", so the module takes " +
                     fallback_text(key) + "; expected " + name + "=VALUE");
        } else {
            // The value is checked even when the key is misplaced, because the module uses it all
            // the same.
            if (!sets_key(line, name)) warn_misplaced_key(key, decides, key_at);
            check_value(key, decides);
        }
        for (std::size_t i = decides.number; i < lines_.size(); ++i) {
            if (sets_key(lines_[i], name))
                warn(i + 1, 1,
                     quoted_text(name) + " is set again, but the module reads only line " +
                         std::to_string(decides.number) + ", the first that contains it; expected it once");
        }
    }

    // The module reads nothing after the first Ctrl-Z: a warning when anything but line ends follows.
    void check_text_end() {
        file_.clear();
        file_.seekg(0);
        std::ostringstream rest;
        rest << file_.rdbuf();
        const std::string text = rest.str();
        const std::size_t mark = text.find('\x1a');
        // More Ctrl-Z bytes count as harmless here, like blanks and line ends.
        if (mark == std::string::npos || text.find_first_not_of(" \t\r\n\x1a", mark) == std::string::npos) return;
        const std::size_t line_start = mark == 0 ? 0 : text.rfind('\n', mark - 1) + 1;
        warn(1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + long(mark), '\n')),
             mark - line_start + 1,
             "a Ctrl-Z (byte 0x1a), where the module's text-mode reading ends the file: nothing after it is "
             "read; expected no Ctrl-Z before the end of the file");
    }

    void warn_misplaced_key(const Key& key, const SettingLine& decides, std::size_t key_at) {
        const std::string& line = decides.text;
        // Trimmed so that an indented ";" or "#" is recognised and the message can explain why it
        // does not make a comment.
        const std::string start = trimmed(line);
        std::string why;
        if (!start.empty() && start[0] == ';')
            why = "the blank before \";\" makes it no comment (only a \";\" as the very first character does)";
        else if (!start.empty() && (start[0] == '#' || start.rfind("//", 0) == 0))
            why = "a comment begins only with a \";\" as the very first character";
        else
            why = "the module finds the key anywhere in a line";
        warn(decides.number, key_at + 1,
             "the module takes this line for " + quoted_text(key.name) + ": " + why + "; expected " + key.name +
                 "=VALUE at the start of a line");
    }

    void check_value(const Key& key, const SettingLine& decides) {
        const std::string& value = decides.value;
        // The value is the tail of the line, so its column follows from the two lengths: in
        // "key=12" it is 6 - 2 + 1 = 5. An empty value is reported one column past the end.
        const std::size_t column = decides.text.size() - value.size() + 1;
        const std::string name = key.name;
        if (value.empty()) {
            warn(decides.number, column,
                 quoted_text(name) + " has no value, so the module takes " + fallback_text(key) +
                     "; expected a value after \"=\"");
            return;
        }
        if (key.is_bool) {
            const bool reads = bool_setting_value(value, enabled_fallback);
            // These spellings are matched exactly, with no trimming, and pass without a warning.
            if (value == "true" || value == "TRUE" || value == "on" || value == "ON" || value == "1" ||
                value == "false" || value == "FALSE" || value == "off" || value == "OFF" || value == "0")
                return;
            // Adds ", not true" or ", not false" to the message only when the apparent meaning
            // contradicts what is read. An unclear word adds nothing.
            const std::string looks = apparent_bool(value);
            std::string why = " (only true, TRUE, on, ON, 1 and false, FALSE, off, OFF, 0 are read as they look";
            if (trimmed(value) != value) why += "; a blank, tab or CR around the value is part of it";
            why += ")";
            warn(decides.number, column,
                 "the module reads " + quoted_text(value) + " as " + (reads ? "true" : "false") +
                     (looks.empty() || looks == (reads ? "true" : "false") ? "" : ", not " + looks) + why +
                     "; expected true or false");
            return;
        }
        const int reads = int_setting_value(value, key.int_fallback);
        const std::string plain = trimmed(value);
        // For "10 MB" this is 2 and the unit becomes "mb". For "MB" alone it is 0, which the test
        // for megabytes rejects, as there is no number before the unit.
        const std::size_t digits_end = plain.find_first_not_of("0123456789");
        const bool digits = !plain.empty() && digits_end == std::string::npos;
        // "10MB" reads as it looks: the cap is counted in megabytes.
        const std::string unit = digits_end == std::string::npos ? "" : lowered(trimmed(plain.substr(digits_end)));
        const bool megabytes = name == max_size_key && digits_end > 0 && (unit == "mb" || unit == "m" || unit == "mib");
        // The range checks after this apply only to values that read as they look, so a value gets
        // at most one of these findings.
        if (!digits && !megabytes) {
            warn(decides.number, column,
                 "the module reads " + quoted_text(value) + " as " + std::to_string(reads) +
                     (name == max_size_key ? " (megabytes: the digits up to the first other character)"
                                           : " (the digits up to the first other character)") +
                     "; expected a whole number");
        } else if (name == level_key && reads > largest_level) {
            warn(decides.number, column,
                 "level " + std::to_string(reads) +
                     " is above the error level 2: the module writes no line but the "
                     "opening and the closing one; expected 0 (info) to 2 (error)");
        } else if (name == max_size_key && reads > largest_whole_cap) {
            warn(decides.number, column,
                 "a cap of " + std::to_string(reads) +
                     " megabytes does not fit the module's 32-bit file position and stops at "
                     "4294967295 bytes; expected at most " +
                     std::to_string(largest_whole_cap));
        }
    }

    void warn(std::size_t line, std::size_t column, std::string message) {
        check_.diagnostics.push_back(Diagnostic{line, column, Severity::warning, std::move(message)});
    }

    std::istream& file_;
    LoggerCheck& check_;
    std::vector<std::string> lines_;
};

// Takes the threshold as it was read, so anything outside 0 to 2 falls to the default.
const char* level_meaning(int level) {
    switch (level) {
    case 0: return "info: every line";
    case 1: return "warning: the module writes no warning lines, so errors only";
    case 2: return "error: errors only";
    default: return "above error: no line but the opening and the closing one";
    }
}

}  // namespace

LoggerCheck check_logger(std::istream& file, const std::string& file_name) {
    LoggerCheck check;
    // The checker is a temporary that writes into `check` by reference and is gone before the
    // result is returned.
    LoggerChecker(file, check).run(file_name);
    return check;
}

std::string describe_log_settings(const LogSettings& settings) {
    // The level and the cap have no effect while logging is off, so they are left out.
    if (!settings.enabled) return "logging off: the module writes no media.log and leaves one there untouched";
    std::ostringstream out;
    out << "logging on, level " << settings.threshold << " (" << level_meaning(settings.threshold) << "), cap "
        << log_cap_bytes(settings.max_size) << " bytes";
    return out.str();
}

}  // namespace media
