// Brennik.exe started as its own process, with the buttons left normal.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include "process.h"
#include "window_probe.h"

// 1 when the mouse buttons are swapped, 0 if not, -1 if unreadable. Wine
// keeps the setting per process once read, so a fresh process reads it.
inline int SwapState() {
    ChildProcess reader;
    if (!reader.Start(CommandBesideTest(L"swap_state.exe"))) return -1;
    DWORD code = reader.ExitCodeWithin(20000);
    return code == STILL_ACTIVE ? -1 : static_cast<int>(code);
}

class BrennikRun : public testing::Test {
protected:
    void SetUp() override {
        SwapMouseButton(FALSE);
        ASSERT_EQ(SwapState(), 0);
    }
    // The swap outlives the tool in the prefix: always leave it normal.
    void TearDown() override { SwapMouseButton(FALSE); }

    // Starts the tool and waits until its dialog shows.
    HWND Launch() {
        if (!tool_.Start(CommandBesideTest(L"Brennik.exe"))) return nullptr;
        HWND dialog = nullptr;
        WaitFor([&] { return (dialog = DialogOf(tool_.pid())) != nullptr && IsWindowVisible(dialog); }, 15000);
        return dialog;
    }
    // A tray callback as the shell sends it: icon id and mouse message. Sent
    // and not posted, so that the tool has handled it when this returns.
    void Post(HWND dialog, LPARAM mouseMessage) {
        DWORD_PTR result = 0;
        EXPECT_TRUE(SendMessageTimeoutA(dialog, WM_APP + 100, 1006, mouseMessage, SMTO_NORMAL, 10000, &result))
            << "the tool did not answer";
    }
    // Wine without a window manager may take about two seconds to show a
    // hidden window again.
    static bool ShowsWithin(HWND dialog, DWORD ms) {
        return WaitFor([&] { return IsWindowVisible(dialog) != FALSE; }, ms);
    }
    void Quit(HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(tool_.ExitCodeWithin(10000), 0u);
    }

    ChildProcess tool_;
};
