// The date-time picker control, over its messages.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "classlib.h"

class CDateTimeCtrl : public CWnd {
public:
    BOOL SetFormat(const wchar_t *format)
    {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format)));
    }
    // GDT_VALID with a time, or GDT_NONE (which a picker without DTS_SHOWNONE refuses).
    BOOL SetTime(DWORD flag, const SYSTEMTIME *time)
    {
        return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, flag, reinterpret_cast<LPARAM>(time)));
    }
    DWORD GetTime(SYSTEMTIME *time) const
    {
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
};
