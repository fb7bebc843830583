// Brennik.exe: a tray icon that swaps the mouse buttons so that the next
// touch acts as a right click.
#include <windows.h>

#include "brennik_ids.h"
#include "single_instance.h"
#include "tray_dialog.h"
#include "tray_logic.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // One instance per logged-on user; a second start leaves quietly.
    const InstanceLock once = TakeInstanceLock("Local\\KlenwySystemTrayOnce");
    if (once.otherRunning) {
        if (once.mutex) CloseHandle(once.mutex);
        return 0;
    }
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_BRENNIK), nullptr, tray::DialogProc, 0);
    if (once.mutex) CloseHandle(once.mutex);
    return 0;
}
