// Runs the real Dimlume.scr against the simulated driver with real X input:
// its settings in the registry, a plain window of the test's under the
// pointer (low-level hooks see X input only over a Wine window), and waits
// that keep this thread's messages flowing (the saver broadcasts to it).
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

#include "journal.h"
#include "process.h"
#include "sim_driver.h"

// Registry values under HKCU\Software\Tessarin\VarnoSaver, all REG_SZ.
using SaverSettingsText = std::vector<std::pair<std::string, std::string>>;
// Removes the key and writes exactly `values`; false on a registry failure.
bool WriteSaverSettings(const SaverSettingsText &values);
// Removes the settings and the rig's Wine setting for the saver, leaving the prefix as it was.
void RemoveSaverSettings();

// A plain top-level window over most of the screen that counts what reaches it.
class TargetWindow {
public:
    TargetWindow();
    ~TargetWindow();
    TargetWindow(const TargetWindow &) = delete;
    TargetWindow &operator=(const TargetWindow &) = delete;
    HWND hwnd() const { return hwnd_; }

    int leftButtonDowns = 0;
    int keyDowns = 0;
    std::vector<LPARAM> displayPower;  // lParam of each SC_MONITORPOWER received

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
};
// A small top-level window in a corner whose thread has stopped answering
// messages (it waits until the object goes), as a program that hangs.
class HungWindow {
public:
    HungWindow();
    ~HungWindow();
    HungWindow(const HungWindow &) = delete;
    HungWindow &operator=(const HungWindow &) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    static DWORD WINAPI Thread(void *self);
    HANDLE created_ = nullptr, release_ = nullptr, thread_ = nullptr;
    HWND hwnd_ = nullptr;
};

// Colours the target window paints: left half and right half.
constexpr COLORREF kTargetLeft = RGB(255, 0, 0);
constexpr COLORREF kTargetRight = RGB(0, 0, 255);
constexpr int kTargetMargin = 20;

// Dispatches this thread's messages for `ms`.
void PumpFor(DWORD ms);
// Dispatches messages until `done()` holds or `ms` have passed; true if it held.
template <typename F> bool PumpUntil(F done, DWORD ms)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; PumpFor(20)) {
        if (done())
            return true;
    }
    return done();
}

// The exit code of `process` within `ms` (messages dispatched meanwhile), or STILL_ACTIVE.
DWORD ExitCodePumping(HANDLE process, DWORD ms);

// The saver's own window (class "WindowsScreenSaverClass") of process `pid`, shown or not.
HWND SaverWindowOf(DWORD pid);

// One pixel of what the screen shows.
COLORREF ScreenPixel(int x, int y);

// Intensity requests as the driver saw them.
std::vector<Call> IntensityCalls(std::initializer_list<BYTE> values);
