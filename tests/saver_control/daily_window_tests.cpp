// The daily switch-off window with the system's own date parser.
#include <gtest/gtest.h>
#include <windows.h>

#include "daily_window.h"
#include "ole_date.h"

namespace {
// Arguments come day, month, year so rows read like the Swiss date text, while the braces fill the
// struct year first; the second defaults to 0 because most rows give only hours and minutes.
LocalDateTime At(int day, int month, int year, int hour, int minute, int second = 0)
{
    return {year, month, day, hour, minute, second};
}
}

// Both boundaries count as outside: a row exactly at the start or the end is false, and one second
// past the start is true. When the start is later than the end the window wraps midnight, so 22:00
// and 03:00 are both inside 21:00 to 06:00. Equal times give an empty window, and any text that
// fails to parse makes the answer false.
TEST(DailyWindow, Table)
{
    struct Row {
        const char *start, *end;
        LocalDateTime now;
        bool inside;
        const char *what;
    } rows[] = {
        {"21:00:00", "06:00:00", At(14, 12, 2024, 22, 0), true, "evening: the end moves to tomorrow"},
        {"21:00:00", "06:00:00", At(14, 12, 2024, 3, 0), true, "night: the start moves to yesterday"},
        {"21:00:00", "06:00:00", At(14, 12, 2024, 12, 0), false, "midday"},
        {"21:00:00", "06:00:00", At(14, 12, 2024, 0, 0, 0), true, "midnight"},
        {"21:00:00", "06:00:00", At(14, 12, 2024, 5, 59, 59), true, "last second"},
        {"21:00:00", "06:00:00", At(14, 12, 2024, 6, 0, 0), false, "exactly at the end"},
        {"21:00:00", "06:00:00", At(14, 12, 2024, 21, 0, 0), false, "exactly at the start"},
        {"21:00:00", "06:00:00", At(14, 12, 2024, 21, 0, 15), true, "the re-check 15 s later"},
        {"21:00:00", "06:00:00", At(31, 12, 2024, 23, 30), true, "end moves into the next year"},
        {"21:00:00", "06:00:00", At(1, 3, 2024, 2, 0), true, "start moves back to 29 February"},
        {"08:00:00", "17:00:00", At(14, 12, 2024, 12, 0), true, "inside"},
        {"08:00:00", "17:00:00", At(14, 12, 2024, 7, 59, 59), false, "before"},
        {"08:00:00", "17:00:00", At(14, 12, 2024, 17, 0, 1), false, "after"},
        {"08:00:00", "17:00:00", At(14, 12, 2024, 8, 0, 0), false, "exactly at the start"},
        {"08:00:00", "17:00:00", At(14, 12, 2024, 8, 0, 1), true, "one second after the start"},
        {"08:00:00", "17:00:00", At(14, 12, 2024, 17, 0, 0), false, "exactly at the end"},
        {"08:00:00", "17:00:00", At(5, 3, 2024, 12, 0), true, "day before month (5 March, not 3 May)"},
        {"08:00", "17:00", At(14, 12, 2024, 12, 0), true, "hours and minutes only"},
        {"12:00:00", "12:00:00", At(14, 12, 2024, 12, 0), false, "equal times, at them"},
        {"12:00:00", "12:00:00", At(14, 12, 2024, 11, 0), false, "equal times, before"},
        {"12:00:00", "12:00:00", At(14, 12, 2024, 13, 0), false, "equal times, after"},
        {"abc", "06:00:00", At(14, 12, 2024, 3, 0), false, "start does not parse"},
        {"abc", "06:00:00", At(14, 12, 2024, 22, 0), false, "start does not parse, evening"},
        {"21:00:00", "xx:yy", At(14, 12, 2024, 22, 0), false, "end does not parse"},
        // Only the date is left to parse: midnight, so the window crosses it.
        {"08:00:00", "", At(14, 12, 2024, 12, 0), true, "empty end"},
        {"25:00:00", "06:00:00", At(14, 12, 2024, 3, 0), false, "no such hour"},
    };
    // The message prints the date as day.month.year and adds the row's label, so a failure can be
    // matched to its row in the table.
    for (const Row &row : rows) {
        EXPECT_EQ(InsideDailyWindow(row.start, row.end, row.now, ParseSwissDateText), row.inside)
            << row.start << " to " << row.end << " at " << row.now.hour << ":" << row.now.minute << ":"
            << row.now.second << " on " << row.now.day << "." << row.now.month << "." << row.now.year << " ("
            << row.what << ")";
    }
}

TEST(DailyWindow, BoundaryTextAndParser)
{
    // BoundaryText takes only the date of `now`, written as zero-padded dd.mm.yyyy, and puts it
    // after the time text. The 5 March row shows the day comes first and has its leading zero.
    EXPECT_EQ(BoundaryText("21:00:00", At(14, 12, 2024, 0, 0)), "21:00:00 14.12.2024");
    EXPECT_EQ(BoundaryText("08:00:00", At(5, 3, 2024, 0, 0)), "08:00:00 05.03.2024");

    double date = 0;
    // The parser writes an OLE automation date, which counts days from 30.12.1899 and keeps the
    // time of day as the fraction.
    ASSERT_TRUE(ParseSwissDateText("21:00:00 14.12.2024", &date));
    // Equal results mean OleDateSeconds and LocalDateTimeSeconds count from the same epoch, so
    // seconds taken from the two can be compared.
    EXPECT_EQ(OleDateSeconds(date), LocalDateTimeSeconds(At(14, 12, 2024, 21, 0)));
    ASSERT_TRUE(ParseSwissDateText("06:30:15", &date));  // a time alone lies on day 0
    // 6 * 3600 + 30 * 60 + 15 = 23415 seconds, which is the whole result, because day 0
    // contributes nothing.
    EXPECT_EQ(OleDateSeconds(date), 6 * 3600 + 30 * 60 + 15);
    // A time that does not parse fails the whole text, even when the date after it is valid.
    EXPECT_FALSE(ParseSwissDateText("abc 14.12.2024", &date));
    // Before the epoch the time of day still counts forwards: -1.25 is 29.12.1899, 06:00.
    EXPECT_EQ(OleDateSeconds(-1.25), LocalDateTimeSeconds(At(29, 12, 1899, 6, 0)));
}

TEST(DailyWindow, ClockGivesTheLocalDate)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    // Year and month must match GetLocalTime exactly. Day and hour are only range-checked, because
    // the two clock reads may fall on either side of a change.
    LocalDateTime now = CurrentLocalDateTime();
    EXPECT_EQ(now.year, t.wYear);
    EXPECT_EQ(now.month, t.wMonth);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.hour, 23);
}
