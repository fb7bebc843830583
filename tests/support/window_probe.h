// Looks at another process's windows from outside.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

// The first top-level window of process `pid` for which `match` holds; null if none.
HWND FindTopWindow(DWORD pid, const std::function<bool(HWND)> &match);

// A top-level window of class `className` of process `pid`, shown or not; null if none.
HWND TopLevelWindowOf(DWORD pid, const char *className);

// A top-level dialog window (class #32770) of process `pid`, shown or not; null if none.
HWND DialogOf(DWORD pid);

// A number that names no window, for command lines that must name none. Wine
// makes the low word of every window handle 0x20 or more, and takes a number
// without an upper word for whatever window holds that slot: 123 can name one
// of the desktop's windows, or one that the program under test has just made.
constexpr unsigned kNoWindowNumber = 17;

// Window texts of a window's children, in their order.
std::vector<std::string> ChildTexts(HWND window);

// Polls every 50 ms until `done()` holds or `ms` have passed; true if it held.
template <typename F> bool WaitFor(F done, DWORD ms)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(50)) {
        if (done())
            return true;
    }
    return done();
}
