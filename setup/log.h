// The installation log: one line appended per call to the dated file in the
// current directory. A file that cannot be opened drops the line silently.
#pragma once
#include <windows.h>

void WriteLog(const char *level, const char *tag, const char *text);

// Clock seam: where the local time comes from (nullptr: GetLocalTime).
using LogClock = void (*)(SYSTEMTIME *now);
void SetLogClock(LogClock clock);
