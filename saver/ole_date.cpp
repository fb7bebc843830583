/*
 * Wraps the system date parser and local clock for the daily window: text is widened from the ANSI
 * code page before it is parsed, and the clock is read once per call.
 */
#include "ole_date.h"

#include <windows.h>
#include <oleauto.h>

bool ParseSwissDateText(const std::string &text, double *date)
{
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return false;
    // The measured length includes the terminating null, so the parser gets a terminated string.
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    DATE parsed = 0;
    if (FAILED(VarDateFromStr(&wide[0], MAKELCID(0x0807, SORT_DEFAULT), 0, &parsed)))
        return false;
    *date = parsed;
    return true;
}

LocalDateTime CurrentLocalDateTime()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}
