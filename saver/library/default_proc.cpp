// DefScreenSaverProc: the library's default processing of saver window messages.
#include "close_rules.h"
#include "saver_state.h"
#include "screen_saver.h"

extern "C" LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SaverRunState &run = CurrentSaverRun();
    if (!run.preview && message == WM_CLOSE && run.password.verify) {
        // A close while the dialog is up is dropped: the dialog's answer decides.
        if (run.checkingPassword)
            return 0;
        run.checkingPassword = true;
        BOOL accepted = run.password.verify(window);
        run.checkingPassword = false;
        if (!accepted) {
            // The saver goes on; moves count from where the pointer is now.
            GetCursorPos(&run.watch.cursor);
            return 0;
        }
    }
    if (!run.preview && !run.checkingPassword) {
        if (message == WM_SETCURSOR) {
            SetCursor(nullptr);
            return TRUE;
        }
        if (message == WM_SHOWWINDOW && wParam)
            SetCursor(nullptr);
        POINT cursor = {0, 0};
        if (message == WM_MOUSEMOVE)
            GetCursorPos(&cursor);
        BYTE acLine = message == WM_POWERBROADCAST ? CurrentAcLineStatus() : 255;
        if (DefaultProcCloses(message, wParam, lParam, cursor, acLine, run.watch))
            PostMessageW(window, WM_CLOSE, 0, 0);
    }
    // The system's default destroys the window on WM_CLOSE.
    return DefWindowProcW(window, message, wParam, lParam);
}
