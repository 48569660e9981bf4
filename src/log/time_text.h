#pragma once
// The time of the log's opening and closing lines: "Thu Dec 04 09:07:03 2003", always 24
// characters, in English whatever the process locale.

#include <ctime>
#include <string>

namespace media {

// What stands for a time that cannot be read or converted.
constexpr const char* unknown_time_text = "??? ??? ?? ??:??:?? ????";

// The text of a broken-down time; unknown_time_text for null or a field out of range.
std::string time_text(const std::tm* time);

// The text of the local time now.
std::string current_time_text();

}  // namespace media
