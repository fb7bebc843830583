// Dimlume.scr as its own process, started with the command lines the system
// uses: the modes and their exit codes, the one full-screen saver at a time,
// the preview inside a host window of this process, the dialog's owner, and
// an end by real input through the X server (xdotool).
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "process.h"
#include "settings_store.h"
#include "window_probe.h"

namespace {

constexpr DWORD kMinusOne = 0xFFFFFFFFu;

std::wstring Saver(const std::wstring &arguments) { return CommandBesideTest(L"Dimlume.scr") + L" " + arguments; }

std::wstring Decimal(HWND window) { return std::to_wstring(reinterpret_cast<uintptr_t>(window)); }

// Polls like WaitFor while answering what other processes send to this
// thread's windows (activation, owner disabling), which they wait for.
template <typename F> bool PumpingWaitFor(F done, DWORD ms)
{
    return WaitFor([&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        return done();
    }, ms);
}

// The full-screen saver window of process `pid`, shown or not.
HWND SaverWindowOf(DWORD pid, DWORD ms)
{
    HWND found = nullptr;
    PumpingWaitFor([&] {
        found = FindWindowW(L"WindowsScreenSaverClass", L"Screen Saver");
        DWORD owner = 0;
        if (found)
            GetWindowThreadProcessId(found, &owner);
        return found && owner == pid;
    }, ms);
    return found;
}

// Waits for the process while answering what it sends to this thread's windows.
bool PumpUntilEnded(ChildProcess &child, DWORD ms, DWORD *code)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        HANDLE process = child.handle();
        if (MsgWaitForMultipleObjects(1, &process, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0)
            return child.Wait(0, code);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    return false;
}

class SaverProgram : public testing::Test {
protected:
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath); }
};

TEST_F(SaverProgram, RefusedCommandLinesEndWithMinusOne) {
    const std::wstring noWindow = L"/p " + std::to_wstring(kNoWindowNumber);
    for (const wchar_t *arguments : {noWindow.c_str(), L"/P", L"/x", L"/?"}) {
        ChildProcess saver;
        ASSERT_TRUE(saver.Start(Saver(arguments)));
        EXPECT_EQ(saver.ExitCodeWithin(20000), kMinusOne) << arguments;
    }
}

// Wine's per-program Windows version makes Dimlume.scr see Windows 98, where
// "/a" hands the password change to the network provider and ends with 0.
TEST_F(SaverProgram, PasswordChangeOnlyOnWindows9x) {
    const char *appDefaults = "Software\\Wine\\AppDefaults\\Dimlume.scr";
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, appDefaults, "Version", REG_SZ, "win98", 6), ERROR_SUCCESS);
    ChildProcess saver;
    ASSERT_TRUE(saver.Start(Saver(L"/a")));
    EXPECT_EQ(saver.ExitCodeWithin(20000), 0u);
    RegDeleteTreeA(HKEY_CURRENT_USER, appDefaults);
    ASSERT_TRUE(saver.Start(Saver(L"/a")));
    EXPECT_EQ(saver.ExitCodeWithin(20000), kMinusOne);
}

TEST_F(SaverProgram, SecondFullScreenStartLeavesTheFirstRunning) {
    for (const wchar_t *arguments : {L"/s", L"-S", L"  /S"}) {
        ChildProcess first;
        ASSERT_TRUE(first.Start(Saver(arguments)));
        HWND window = SaverWindowOf(first.pid(), 20000);
        ASSERT_NE(window, nullptr) << arguments;
        EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

        // The first is also brought to the foreground, which Wine under Xvfb
        // does not report for a window of another thread.
        ChildProcess second;
        ASSERT_TRUE(second.Start(Saver(L"/s")));
        DWORD code = STILL_ACTIVE;
        EXPECT_TRUE(PumpUntilEnded(second, 20000, &code)) << arguments;
        EXPECT_EQ(code, 0u) << arguments;
        EXPECT_TRUE(first.Running());
        EXPECT_EQ(SaverWindowOf(first.pid(), 0), window);

        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(PumpUntilEnded(first, 20000, &code)) << arguments;
        EXPECT_EQ(code, 0u) << arguments;
    }
}

// The host records the child that the saver makes inside it.
struct HostRecord {
    HWND child = nullptr;
    wchar_t className[64] = L"";
    wchar_t title[64] = L"";
};
HostRecord g_host;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_CREATE && !g_host.child) {
        // Sent while the child exists, even if the saver ends right after.
        g_host.child = reinterpret_cast<HWND>(lParam);
        GetClassNameW(g_host.child, g_host.className, 64);
        GetWindowTextW(g_host.child, g_host.title, 64);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(SaverProgram, PreviewIsAChildNamedPreviewInsideTheHost) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SaverPreviewHost";
    RegisterClassW(&wc);
    for (const wchar_t *prefix : {L"/p ", L"-P   ", L"/l"}) {
        g_host = HostRecord();
        HWND host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 220,
                                    nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(host, nullptr);
        ChildProcess saver;
        ASSERT_TRUE(saver.Start(Saver(prefix + Decimal(host))));
        DWORD code = STILL_ACTIVE;
        bool endedAlone = false;
        PumpUntilEnded(saver, 3000, &code);
        endedAlone = !saver.Running();
        ASSERT_NE(g_host.child, nullptr) << prefix;
        EXPECT_STREQ(g_host.className, L"WindowsScreenSaverClass");
        EXPECT_STREQ(g_host.title, L"Preview");
        // Its size at creation is shown in the library's own tests; here the
        // saver may have changed it before the host hears of the child.
        // A saver that draws runs until the host goes; one that quits at once ends with -1.
        DestroyWindow(host);
        ASSERT_TRUE(PumpUntilEnded(saver, 20000, &code) || endedAlone) << prefix;
        if (!endedAlone)
            saver.Wait(0, &code);
        EXPECT_EQ(code, endedAlone ? kMinusOne : 0u) << prefix;
    }
}

TEST_F(SaverProgram, DialogOwnerFromTheCommandLineAndItsResultAsExitCode) {
    HWND front = CreateWindowExW(0, L"STATIC", L"front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND named = CreateWindowExW(0, L"STATIC", L"named", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(front && named);
    struct Case { std::wstring arguments; HWND owner; WPARAM button; DWORD code; } cases[] = {
        {L"/c", front, IDCANCEL, IDCANCEL},
        {L"/c:" + Decimal(named), named, IDOK, IDOK},
        {L"/C:" + Decimal(named) + L"x", named, IDCANCEL, IDCANCEL},
        {L"/c:" + std::to_wstring(kNoWindowNumber), front, IDCANCEL, IDCANCEL},
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        {std::wstring(), nullptr, IDOK, IDOK},
    };
    for (const Case &c : cases) {
        // The saver takes the foreground window as it starts: the last case's
        // dialog may still hold it until Wine has heard of its end.
        ASSERT_TRUE(PumpingWaitFor(
            [&] {
                if (GetForegroundWindow() != front)
                    SetForegroundWindow(front);
                return GetForegroundWindow() == front;
            },
            5000))
            << c.arguments;
        ChildProcess saver;
        ASSERT_TRUE(saver.Start(Saver(c.arguments)));
        HWND dialog = nullptr;
        ASSERT_TRUE(PumpingWaitFor(
            [&] { return (dialog = DialogOf(saver.pid())) != nullptr && IsWindowVisible(dialog); }, 20000))
            << c.arguments;
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), c.owner) << c.arguments;
        PostMessageW(dialog, WM_COMMAND, c.button, 0);
        DWORD code = STILL_ACTIVE;
        EXPECT_TRUE(PumpUntilEnded(saver, 20000, &code)) << c.arguments;
        EXPECT_EQ(code, c.code) << c.arguments;
    }
    DestroyWindow(front);
    DestroyWindow(named);
}

// Runs xdotool with `arguments` against this X display; Wine starts Unix
// programs but gives no handle to wait on, so the caller waits for the effect.
bool Xdotool(const std::string &arguments)
{
    return StartUnixProgram("/usr/bin/xdotool " + arguments);
}

TEST_F(SaverProgram, RealClickEndsTheSaver) {
    // A window of this test under the pointer, so that the click is Wine's to see.
    HWND below = CreateWindowExW(0, L"STATIC", L"below", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                 GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(below, nullptr);
    ASSERT_TRUE(Xdotool("mousemove 400 300"));
    ASSERT_TRUE(PumpingWaitFor([] { POINT p; return GetCursorPos(&p) && p.x == 400 && p.y == 300; }, 5000));

    ChildProcess saver;
    ASSERT_TRUE(saver.Start(Saver(L"/s")));
    ASSERT_NE(SaverWindowOf(saver.pid(), 20000), nullptr);
    // Running and staying so while nothing happens.
    DWORD code = STILL_ACTIVE;
    EXPECT_FALSE(PumpUntilEnded(saver, 2000, &code));
    ASSERT_TRUE(Xdotool("click 1"));
    EXPECT_TRUE(PumpUntilEnded(saver, 10000, &code));
    EXPECT_EQ(code, 0u);
    DestroyWindow(below);
}

}  // namespace
