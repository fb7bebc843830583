// The system's date parsing and clock for the daily window.
#pragma once
#include <string>
#include "daily_window.h"

// Parses with the OLE Automation date parser under the Swiss German locale
// (0x0807), so "21:00:00 14.12.2024" reads day before month.
bool ParseSwissDateText(const std::string &text, double *date);

// The current local date and time.
LocalDateTime CurrentLocalDateTime();
