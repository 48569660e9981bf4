/*
 * Turns a broken-down time into a text of fixed width, built in a local buffer and returned by
 * value. The other three functions go through time_text_of, which checks each field it prints
 * first and answers the unknown text as a whole rather than a partly valid time. Day and month
 * names come from tables here, so the locale has no say.
 */
#include "log/time_text.h"

#include <cstdio>
#include <cstring>

namespace media {

namespace {

bool in_range(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

TimeText time_text_of(const std::tm* time) {
    TimeText result{};
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Seconds go to 60 for a leap second; the year must fit in four digits.
    if (!time || !in_range(time->tm_wday, 0, 6) || !in_range(time->tm_mon, 0, 11) || !in_range(time->tm_mday, 1, 31) ||
        !in_range(time->tm_hour, 0, 23) || !in_range(time->tm_min, 0, 59) || !in_range(time->tm_sec, 0, 60) ||
        !in_range(time->tm_year, -1900, 9999 - 1900)) {
        std::memcpy(result.text, unknown_time_text, time_text_length + 1);
        return result;
    }
    // The fields are in range, so the text is always time_text_length characters.
    char text[32];
    // The widths add up to 3+1+3+1+2+1+8+1+4 = 24. tm_year counts from 1900, so 103 prints as
    // 2003.
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d", weekdays[time->tm_wday], months[time->tm_mon],
                  time->tm_mday, time->tm_hour, time->tm_min, time->tm_sec, time->tm_year + 1900);
    std::memcpy(result.text, text, time_text_length + 1);
    return result;
}

TimeText current_time_of_day() {
    const std::time_t now = std::time(nullptr);
    // A failed clock reading is passed on as null, and so is a null from localtime; both end as
    // the unknown text.
    return time_text_of(now == static_cast<std::time_t>(-1) ? nullptr : std::localtime(&now));
}

std::string time_text(const std::tm* time) { return time_text_of(time).text; }

std::string current_time_text() { return current_time_of_day().text; }

}  // namespace media
