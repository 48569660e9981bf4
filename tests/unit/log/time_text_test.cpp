#include "log/time_text.h"
#include "tests/unit/log/log_test_support.h"

namespace media {

namespace {

std::tm make_time(int year, int month, int day, int weekday, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_wday = weekday;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

struct TimeCase {
    std::tm time;
    const char* text;
};

TEST(TimeText, FixedWidthEnglish) {
    const TimeCase cases[] = {
        {make_time(2003, 12, 4, 4, 9, 7, 3), "Thu Dec 04 09:07:03 2003"},
        {make_time(1999, 1, 31, 0, 23, 59, 60), "Sun Jan 31 23:59:60 1999"},
        {make_time(2024, 7, 1, 6, 0, 0, 0), "Sat Jul 01 00:00:00 2024"},
        {make_time(999, 2, 10, 1, 12, 30, 45), "Mon Feb 10 12:30:45 0999"},
        {make_time(2024, 13, 1, 1, 0, 0, 0), unknown_time_text},
        {make_time(2024, 1, 1, 7, 0, 0, 0), unknown_time_text},
        {make_time(2024, 1, 0, 1, 0, 0, 0), unknown_time_text},
        {make_time(2024, 1, 1, 1, 24, 0, 0), unknown_time_text},
        {make_time(10000, 1, 1, 1, 0, 0, 0), unknown_time_text},
    };
    for (const TimeCase& c : cases) EXPECT_EQ(time_text(&c.time), c.text);
    EXPECT_EQ(time_text(nullptr), unknown_time_text);
}

TEST(TimeText, NowHasTheShape) {
    EXPECT_TRUE(is_time_text(current_time_text())) << current_time_text();
    EXPECT_EQ(std::string(unknown_time_text).size(), 24u);
}

}  // namespace

}  // namespace media
