// The library's program entry: chooses the mode from the command line and
// runs the full-screen saver, the preview or the configuration dialog.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "message_loop.h"
#include "password_check.h"
#include "platform.h"
#include "saver_command.h"
#include "saver_state.h"
#include "screen_saver.h"

// One run record for the process: ScreenSaverMain resets it, and the window procedure,
// DefScreenSaverProc and SaverIsPreview read and write this same object.
SaverRunState &CurrentSaverRun()
{
    static SaverRunState run;
    return run;
}

bool SaverIsPreview() { return CurrentSaverRun().preview; }

BYTE CurrentAcLineStatus()
{
    SYSTEM_POWER_STATUS status;
    // 255 matches the value SaverWatch starts with, so when both readings fail, a status-change
    // event compares equal and does not close.
    return GetSystemPowerStatus(&status) ? status.ACLineStatus : 255;
}

namespace {

HWND HandleFrom(const SaverCommand &command)
{
    // The parser lets no handle past 32 bits, so widening through uintptr_t leaves the value
    // unchanged on 64-bit builds.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(command.handle));
}

// The library's window procedure: a few additions, then the program's ScreenSaverProc.
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SaverRunState &run = CurrentSaverRun();
    switch (message) {
    case WM_CREATE:
        // Starting point for the move threshold: moves count from where the pointer was when the
        // window was created.
        GetCursorPos(&run.watch.cursor);
        break;
    case WM_DESTROY:
        // Ends RunMessageLoop with quit code 0, which becomes the exit code of the full-screen and
        // preview runs.
        PostQuitMessage(0);
        break;
    case WM_SYSCOMMAND:
        if (!run.preview) {
            // The system uses the low four bits of the command internally, so they are masked off
            // before comparing.
            switch (wParam & 0xFFF0) {
            case SC_NEXTWINDOW:
            case SC_PREVWINDOW:
            case SC_SCREENSAVE:
                // Answered here without reaching ScreenSaverProc, so task switching and a new
                // saver start do not act on the full-screen window.
                return 0;
            case SC_MONITORPOWER:
                // The saver ends when the display is switched off, unless the program ignores this close.
                PostMessageW(window, WM_CLOSE, 0, 0);
                break;
            }
        }
        break;
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

bool RegisterSaverClass(HINSTANCE instance)
{
    WNDCLASSW wc = {};
    // No class cursor: DefScreenSaverProc hides the pointer by answering WM_SETCURSOR itself.
    wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SaverWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(ID_APP));
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kSaverClassName;
    // A class still registered from an earlier call in the same process counts as success.
    return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The virtual screen, or the screen device context's clip box where the
// system reports no virtual screen size.
RECT SaverArea()
{
    RECT area;
    area.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    area.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // A zero width or height means the virtual-screen metrics are unavailable, so the clip box of
    // the whole-screen device context gives the area.
    if (width == 0 || height == 0) {
        HDC screen = GetDC(nullptr);
        GetClipBox(screen, &area);
        ReleaseDC(nullptr, screen);
        return area;
    }
    area.right = area.left + width;
    area.bottom = area.top + height;
    return area;
}

int RunFullScreen(HINSTANCE instance)
{
    // A saver window already present, found by class and title, is brought forward instead of a
    // second full-screen window being opened, and the exit code is 0.
    if (HWND running = FindWindowW(kSaverClassName, kSaverTitle)) {
        SetForegroundWindow(running);
        return 0;
    }
    // Recorded before the window exists, so the first power-status broadcast compares against the
    // status at start.
    CurrentSaverRun().watch.acLineStatus = CurrentAcLineStatus();
    if (!RegisterSaverClass(instance))
        return -1;
    RECT area = SaverArea();
    HWND window = CreateWindowExW(WS_EX_TOPMOST, kSaverClassName, kSaverTitle,
                                  WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, area.left, area.top,
                                  area.right - area.left, area.bottom - area.top, nullptr, nullptr, instance,
                                  nullptr);
    if (!window)
        return -1;
    SetForegroundWindow(window);
    return RunMessageLoop();
}

// The full-screen run with the 9x password check loaded around it.
int RunFullScreenChecked(HINSTANCE instance)
{
    SaverRunState &run = CurrentSaverRun();
    const PasswordCheckCalls &calls = CurrentPasswordCheckCalls();
    // Loaded before the window is created, so DefScreenSaverProc has the check from the first
    // WM_CLOSE; it is unloaded only after the message loop has returned.
    run.password = LoadPasswordCheck(calls);
    int code = RunFullScreen(instance);
    UnloadPasswordCheck(run.password, calls);
    return code;
}

int RunPreview(HINSTANCE instance, HWND host)
{
    // A missing or stale host handle (0 included) ends the preview with -1 before any state
    // changes.
    if (!IsWindow(host))
        return -1;
    // Set before the window exists, so the window procedure and the default processing skip their
    // full-screen rules from WM_CREATE on.
    CurrentSaverRun().preview = true;
    if (!RegisterSaverClass(instance))
        return -1;
    RECT client;
    GetClientRect(host, &client);
    HWND window = CreateWindowExW(0, kSaverClassName, kPreviewTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                  client.right, client.bottom, host, nullptr, instance, nullptr);
    if (!window)
        return -1;
    return RunMessageLoop();
}

// The library's interface gives the dialog procedure a BOOL result.
INT_PTR CALLBACK ConfigureDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

int RunConfiguration(HINSTANCE instance, HWND owner)
{
    // FALSE from the program skips the dialog, and the exit code is 0.
    if (!RegisterDialogClasses(instance))
        return 0;
    // The value passed to EndDialog becomes the exit code; DialogBoxParamW gives -1 when the
    // dialog cannot be created.
    return static_cast<int>(
        DialogBoxParamW(instance, MAKEINTRESOURCEW(DLG_SCRNSAVECONFIGURE), owner, ConfigureDialogProc, 0));
}

// Windows 9x keeps the saver password with the network provider.
int ChangePassword(HWND owner)
{
    typedef DWORD(WINAPI * ChangePasswordFn)(LPCSTR, HWND, DWORD, LPVOID);
    HMODULE mpr = LoadLibraryA("mpr.dll");
    if (!mpr)
        return 0;
    // The change's result is not looked at; both paths of this mode end with 0.
    auto change = reinterpret_cast<ChangePasswordFn>(reinterpret_cast<void *>(GetProcAddress(mpr, "PwdChangePasswordA")));
    if (change)
        change("SCRSAVE", owner, 0, nullptr);
    FreeLibrary(mpr);
    return 0;
}

}  // namespace

int ScreenSaverMain(HINSTANCE instance, const char *arguments)
{
    SaverRunState &run = CurrentSaverRun();
    // Reset first, so no preview flag, watch or password check from an earlier call in the same
    // process carries over.
    run = SaverRunState();
    run.instance = instance;
    // The tab classes as the system's library does; the dialog's time pickers need the date classes.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&controls);

    SaverCommand command = ParseSaverCommand(arguments);
    switch (command.mode) {
    case SaverMode::FullScreen:
        return RunFullScreenChecked(instance);
    case SaverMode::Preview:
        return RunPreview(instance, HandleFrom(command));
    case SaverMode::Configure: {
        HWND owner = HandleFrom(command);
        // A missing or stale owner handle falls back to the foreground window, so the dialog still
        // gets an owner.
        if (!command.hasHandle || !IsWindow(owner))
            owner = GetForegroundWindow();
        return RunConfiguration(instance, owner);
    }
    case SaverMode::ConfigureAlone:
        return RunConfiguration(instance, nullptr);
    case SaverMode::ChangePassword:
        // Mode A exists only on Windows 9x; elsewhere it ends like a bad command line.
        if (GetPlatformKind() != PLATFORM_9X)
            return -1;
        return ChangePassword(command.hasHandle ? HandleFrom(command) : GetForegroundWindow());
    case SaverMode::Invalid:
        break;
    }
    return -1;
}
