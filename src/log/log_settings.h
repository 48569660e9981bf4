#pragma once
// The settings file "_logger": lines of key=value, read once when the logger is created.
// Only the logger reads it.

#include <cstdint>
#include <istream>
#include <string>

namespace media {

struct LogSettings {
    int threshold;  // lowest level written
    int max_size;   // cap of the log file in megabytes
    bool enabled;
};

// What the logger takes when "_logger" cannot be opened or read: nothing is ever written.
constexpr LogSettings silent_log_settings{2, 0, false};

// The value text of the first line that is no comment and contains the key, spaces after its
// "=" skipped; "" when no line has the key, or that line has no "=". Reads from the start of
// the file on every call. A line ends at LF; a CR just before the LF belongs to the line end.
std::string read_setting(std::istream& file, const std::string& key);

// The key's value read as a decimal int (leading white space, sign, digits; 0 without digits),
// or the fallback when the value is empty or negative.
void get_int_setting(std::istream& file, const std::string& key, int& value, int fallback);

// true/TRUE/on/ON/1 give true, false/FALSE/off/OFF/0 (and text not starting with a number)
// give false; an empty value or any other number gives the fallback.
void get_bool_setting(std::istream& file, const std::string& key, bool& value, bool fallback);

// "level" (fallback 2), "max_size" (fallback 1) and "enabled" (fallback true), in that order;
// silent_log_settings when the file cannot be read.
LogSettings read_log_settings(std::istream& file);

// The cap in bytes for a max_size in megabytes. Above 4095 megabytes the cap no longer fits the
// 32-bit file position and stops at 4 GiB - 1.
std::uint64_t log_cap_bytes(int max_size);

}  // namespace media
