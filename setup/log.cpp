/*
 * Appends one formatted line to the day's log file per call, opening and closing the file each
 * time. The time comes from the clock set by SetLogClock, else from GetLocalTime.
 */
#include "log.h"
#include <cstdio>
#include <string>
#include "log_format.h"

namespace {
LogClock g_clock = nullptr;
}

void SetLogClock(LogClock clock) { g_clock = clock; }

void WriteLog(const char *level, const char *tag, const char *text)
{
    SYSTEMTIME now;
    if (g_clock)
        g_clock(&now);
    else
        GetLocalTime(&now);
    std::string name = LogFileName(now);
    std::string line = LogLine(now, level, tag, text);
    // Shared for reading and writing, so a setup program may watch the file.
    HANDLE file = CreateFileA(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // OPEN_ALWAYS creates the day's file with its first line, and FILE_APPEND_DATA puts each line
    // at its end.
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}
