#pragma once
// The time of the log's opening and closing lines: "Thu Dec 04 09:07:03 2003", always 24
// characters, in English whatever the process locale.

#include <cstddef>
#include <ctime>
#include <string>

namespace media {

// What stands for a time that cannot be read or converted.
constexpr const char* unknown_time_text = "??? ??? ?? ??:??:?? ????";

constexpr std::size_t time_text_length = 24;
// Room for a time text and its NUL.
struct TimeText {
    char text[time_text_length + 1];
};

// The text of a broken-down time; unknown_time_text for null or a field out of range. Takes no
// memory from the heap, so that the log's closing line is written when none is left.
TimeText time_text_of(const std::tm* time);
TimeText current_time_of_day();

std::string time_text(const std::tm* time);

// The text of the local time now.
std::string current_time_text();

}  // namespace media
