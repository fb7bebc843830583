// Runs a deliverable next to the test program as its own process and looks
// at its windows from outside. Every wait has a limit; a process started
// here that is still running at the end is terminated by its handle.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Directory of the running test program (the deliverables sit beside it).
std::string BinDir();

class ToolProcess {
public:
    ToolProcess() = default;
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;
    ~ToolProcess();

    bool Start(const std::string &program);
    // Exit code, or STILL_ACTIVE if it did not end within `ms`.
    DWORD WaitExit(DWORD ms);
    DWORD id() const { return pi_.dwProcessId; }

private:
    PROCESS_INFORMATION pi_{};
};

// A top-level dialog window (shown or not) of process `pid`, or null.
HWND DialogOf(DWORD pid);

// Window texts of a window's children, in their order.
std::vector<std::string> ChildTexts(HWND window);

// Saves what the screen shows of a window as a 24-bit BMP file.
bool SaveScreenshot(HWND window, const std::string &path);

// Polls every 50 ms until `done()` holds or `ms` have passed; true if it held.
template <typename F> bool WaitFor(F done, DWORD ms) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(50)) {
        if (done()) return true;
    }
    return done();
}
