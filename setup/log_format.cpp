/*
 * Formats the log's file name from the date, and each log line from the time, level, tag and text.
 */
#include "log_format.h"
#include <cstdio>

std::string LogFileName(const SYSTEMTIME &now)
{
    char name[64];
    snprintf(name, sizeof name, "%s%04u%02u%02u.txt", "StavelLog", now.wYear, now.wMonth, now.wDay);
    return name;
}

std::string LogLine(const SYSTEMTIME &now, const char *level, const char *tag, const char *text)
{
    char stamp[64];
    snprintf(stamp, sizeof stamp, "%02u.%02u.%04u %02u:%02u:%02u: ", now.wDay, now.wMonth, now.wYear, now.wHour,
             now.wMinute, now.wSecond);
    std::string line = stamp;
    // A null level, tag or text is written as empty, keeping the ": " separators.
    line += level ? level : "";
    line += ": ";
    line += tag ? tag : "";
    line += ": ";
    line += text ? text : "";
    line += "\r\n";
    return line;
}
