// Brennik.exe: a tray icon that swaps the mouse buttons so that the next
// touch acts as a right click.
#include <windows.h>

#include "brennik_ids.h"
#include "tray_dialog.h"
#include "tray_logic.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // One instance per logged-on user; a second start leaves quietly.
    HANDLE once = CreateMutexA(nullptr, TRUE, "Local\\KlenwySystemTrayOnce");
    if (tray::AnotherInstanceRuns(once, GetLastError())) {
        if (once) CloseHandle(once);
        return 0;
    }
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_BRENNIK), nullptr, tray::DialogProc, 0);
    if (once) CloseHandle(once);
    return 0;
}
