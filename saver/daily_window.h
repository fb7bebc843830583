// Whether the local time lies inside the daily switch-off window.
#pragma once
#include <string>

struct LocalDateTime {
    int year, month, day;      // calendar date
    int hour, minute, second;  // time of day
};

// Reads a text such as "21:00:00 14.12.2024" as a local date and time in
// OLE Automation form (days since 30 December 1899, time as the fraction);
// false if the text does not parse.
using DateTextParser = bool (*)(const std::string &text, double *date);

// The text that is parsed for a window boundary: the stored time followed by
// today's date as " %d.%m.%Y" with two-digit day and month.
std::string BoundaryText(const std::string &time, const LocalDateTime &today);

// A window from `startTime` to `endTime` on the day of `now`; an end before the
// start means the window crosses midnight. `now` must lie strictly between
// the two. A boundary that does not parse leaves the window closed.
bool InsideDailyWindow(const std::string &startTime, const std::string &endTime, const LocalDateTime &now,
                       DateTextParser parse);

// Whole seconds of an OLE Automation date (negative dates count their time
// forwards from the start of the day, as that form does).
long long OleDateSeconds(double date);
// Whole seconds of a calendar date and time on the same scale.
long long LocalDateTimeSeconds(const LocalDateTime &t);
