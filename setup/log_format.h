// Pure text of the installation log: file name and line form.
#pragma once
#include <windows.h>
#include <string>

// "StavelLogYYYYMMDD.txt" for the date of `now`.
std::string LogFileName(const SYSTEMTIME &now);

// "DD.MM.YYYY hh:mm:ss: LEVEL: tag: text\r\n".
std::string LogLine(const SYSTEMTIME &now, const char *level, const char *tag, const char *text);
