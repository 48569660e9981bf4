/*
 * Turns key=value text into the logger's settings. Each of the three lookups rewinds the stream
 * and scans it through read_settings_line for the line that decides its key; the value text found
 * there is then converted, or replaced by the fallback. The stream must therefore be seekable, and
 * its state is shared: each lookup clears what the one before left behind.
 */
#include "log/log_settings.h"

#include <climits>
#include <fstream>

namespace media {

namespace {

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads the way the standard decimal text-to-int conversion does, independent of the locale;
// out-of-range values saturate instead of being undefined.
int decimal_value(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && is_c_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping at 2147483648, one above INT_MAX, keeps "-2147483648" exact, while no run of
        // digits, however long, can overflow the long long.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

}  // namespace

bool read_settings_line(std::istream& file, std::string& line) {
    if (!std::getline(file, line)) return false;
    const std::size_t mark = line.find('\x1a');
    if (mark != std::string::npos) {
        // The text before the mark is a last line without a line feed, a CR before it included.
        file.setstate(std::ios_base::eofbit);
        line.resize(mark);
        return mark > 0;
    }
    // At end of file the last line had no line feed, so a CR there stays in the text.
    if (!line.empty() && line.back() == '\r' && !file.eof()) line.pop_back();
    return true;
}

SettingLine find_setting(std::istream& file, const std::string& key) {
    // A scan that ran to the end leaves the fail bit set, and seekg would then not move.
    file.clear();
    file.seekg(0);
    SettingLine found;
    std::string line;
    for (std::size_t number = 1; read_settings_line(file, line); ++number) {
        // The key may stand anywhere in the line, so "max_level=3" placed first would decide
        // "level".
        if ((!line.empty() && line[0] == ';') || line.find(key) == std::string::npos) continue;
        found.number = number;
        const std::size_t equals = line.find('=');
        // Without "=" npos is passed on as it is: npos + 1 would wrap to 0 and make the whole line
        // the value.
        const std::size_t value = equals == std::string::npos ? equals : line.find_first_not_of(' ', equals + 1);
        if (value != std::string::npos) found.value = line.substr(value);
        found.text = std::move(line);
        break;
    }
    return found;
}

std::string read_setting(std::istream& file, const std::string& key) { return find_setting(file, key).value; }

int int_setting_value(const std::string& text, int fallback) {
    const int number = text.empty() ? fallback : decimal_value(text);
    return number < 0 ? fallback : number;
}

bool bool_setting_value(const std::string& text, bool fallback) {
    if (text.empty()) return fallback;
    // The true words must be tested first: "on" has no digits, converts to 0 and would pass the
    // false test below.
    if (text == "true" || text == "TRUE" || text == "on" || text == "ON" || decimal_value(text) == 1) return true;
    if (text == "false" || text == "FALSE" || text == "off" || text == "OFF" || decimal_value(text) == 0) return false;
    return fallback;
}

void get_int_setting(std::istream& file, const std::string& key, int& value, int fallback) {
    value = int_setting_value(read_setting(file, key), fallback);
}

void get_bool_setting(std::istream& file, const std::string& key, bool& value, bool fallback) {
    value = bool_setting_value(read_setting(file, key), fallback);
}

std::uint64_t log_cap_bytes(int max_size) {
    constexpr int largest_max_size = 4095;
    constexpr std::uint64_t megabyte = 1048576;
    // 4095 megabytes are 4293918720 bytes; 4096 would be 4294967296, one more than the largest cap
    // returned here.
    return max_size > largest_max_size ? 4294967295u : static_cast<std::uint64_t>(max_size) * megabyte;
}

LogSettings read_log_settings(std::istream& file) {
    LogSettings settings{};
    // Each lookup starts afresh, so a read error shows after the lookup that met it.
    get_int_setting(file, level_key, settings.threshold, level_fallback);
    bool readable = !file.bad();
    get_int_setting(file, max_size_key, settings.max_size, max_size_fallback);
    readable = readable && !file.bad();
    get_bool_setting(file, enabled_key, settings.enabled, enabled_fallback);
    readable = readable && !file.bad();
    return readable ? settings : silent_log_settings;
}

LogSettings load_log_settings() {
    std::ifstream settings(log_settings_file_name, std::ios::binary);
    return settings.is_open() ? read_log_settings(settings) : silent_log_settings;
}

}  // namespace media
