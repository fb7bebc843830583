// Opens this applet's sheet once more with an administrator's rights, the
// way Windows' own pages do behind their shield buttons.
#pragma once
#include <windows.h>
#include <string>
#include "rights.h"

// The program and parameters that open the applet at `appletPath` in a
// process of its own: rundll32 from the system folder `systemDir` with
// Control_RunDLL.
struct SheetCommand {
    std::wstring program;
    std::wstring parameters;
};
SheetCommand ElevatedSheetCommand(const std::wstring &systemDir, const std::wstring &appletPath);

// Starts that command for this applet's own file through ShellExecuteEx with
// "runas", owned by `owner`. The system folder comes from the system, never
// from the environment, which the user who asks can set for an
// administrator's approval to run a program of theirs. 0 when the elevated
// sheet started, else the error (ERROR_CANCELLED: the user said no).
DWORD OpenElevatedSheet(HWND owner);

// The system's text for a start that failed otherwise, in an error box.
void ShowStartFailure(DWORD error);

// Test seam: replaces ShellExecuteExW (nullptr: the real one).
void SetShellExecuteForTest(ShellExecuteExFn shellExecute);
