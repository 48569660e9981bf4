#pragma once
// The settings file "_logger": lines of key=value, read once when the logger is created.
// Only the logger reads it.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace media {

struct LogSettings {
    int threshold;  // lowest level written
    int max_size;   // cap of the log file in megabytes
    bool enabled;
};

constexpr const char* log_settings_file_name = "_logger";

// The keys, and what each takes when it is missing, empty or negative.
constexpr const char* level_key = "level";
constexpr const char* max_size_key = "max_size";
constexpr const char* enabled_key = "enabled";
constexpr int level_fallback = 2;
constexpr int max_size_fallback = 1;
constexpr bool enabled_fallback = true;

// What the logger takes when "_logger" cannot be opened or read: nothing is ever written.
constexpr LogSettings silent_log_settings{2, 0, false};

// The line that decides a key: the first that is no comment and contains the key.
struct SettingLine {
    std::size_t number = 0;  // 1-based; 0 when no line contains the key
    std::string text;        // the whole line, without its line end
    std::string value;       // after the first "=" and the spaces that follow it; "" without "="
};

// The next line of the file as a text-mode stream of the Windows runtime reads it: a line ends at
// LF, a CR just before the LF belongs to the line end, and the first Ctrl-Z (0x1A) ends the file.
// False when no line is left.
bool read_settings_line(std::istream& file, std::string& line);

// Reads from the start of the file on every call, line by line as above.
SettingLine find_setting(std::istream& file, const std::string& key);

// The value text of the line that decides the key; "" when there is none, or it has no "=".
std::string read_setting(std::istream& file, const std::string& key);

// A value text read as an int setting and as a bool setting (below), "" giving the fallback.
int int_setting_value(const std::string& text, int fallback);
bool bool_setting_value(const std::string& text, bool fallback);

// The key's value read as a decimal int (leading white space, sign, digits; 0 without digits),
// or the fallback when the value is empty or negative.
void get_int_setting(std::istream& file, const std::string& key, int& value, int fallback);

// true/TRUE/on/ON/1 give true, false/FALSE/off/OFF/0 (and text not starting with a number)
// give false; an empty value or any other number gives the fallback.
void get_bool_setting(std::istream& file, const std::string& key, bool& value, bool fallback);

// "level" (fallback 2), "max_size" (fallback 1) and "enabled" (fallback true), in that order;
// silent_log_settings when the file cannot be read.
LogSettings read_log_settings(std::istream& file);

// The settings of "_logger" in the current directory, as the logger reads them when it is created.
LogSettings load_log_settings();

// The cap in bytes for a max_size in megabytes. Above 4095 megabytes the cap no longer fits the
// 32-bit file position and stops at 4 GiB - 1.
std::uint64_t log_cap_bytes(int max_size);

}  // namespace media
