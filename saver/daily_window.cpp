#include "daily_window.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr long long kSecondsPerDay = 86400;

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

const long long kOleEpochDays = DaysFromCivil(1899, 12, 30);
}

std::string BoundaryText(const std::string &time, const LocalDateTime &today)
{
    char date[40];
    std::snprintf(date, sizeof date, " %02d.%02d.%04d", today.day, today.month, today.year);
    return time + date;
}

long long OleDateSeconds(double date)
{
    // Compared in whole seconds: the stored times have no fractions, and
    // floating-point noise must not move a time across a boundary.
    double days = std::trunc(date);
    double fraction = std::fabs(date - days);
    return static_cast<long long>(days) * kSecondsPerDay + std::llround(fraction * kSecondsPerDay);
}

long long LocalDateTimeSeconds(const LocalDateTime &t)
{
    long long days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) -
                     kOleEpochDays;
    return days * kSecondsPerDay + t.hour * 3600LL + t.minute * 60LL + t.second;
}

bool InsideDailyWindow(const std::string &startTime, const std::string &endTime, const LocalDateTime &now,
                       DateTextParser parse)
{
    double startDate = 0, endDate = 0;
    // A boundary that failed makes every comparison with it false, so the
    // time can never lie inside.
    if (!parse(BoundaryText(startTime, now), &startDate) || !parse(BoundaryText(endTime, now), &endDate))
        return false;
    long long start = OleDateSeconds(startDate);
    long long end = OleDateSeconds(endDate);
    long long at = LocalDateTimeSeconds(now);
    if (end < start) {
        // Across midnight: before midnight the window ends tomorrow, after it
        // the window began yesterday.
        if (at > start)
            end += kSecondsPerDay;
        else
            start -= kSecondsPerDay;
    }
    return start < at && at < end;
}
