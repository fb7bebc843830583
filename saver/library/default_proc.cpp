// DefScreenSaverProc: the library's default processing of saver window messages.
#include "close_rules.h"
#include "saver_state.h"
#include "screen_saver.h"

extern "C" LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SaverRunState &run = CurrentSaverRun();
    if (!run.preview) {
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
