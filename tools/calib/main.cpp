// Orvenda.exe: full-screen four-point calibration of a resistive touch frame.
#include <windows.h>
#include "calib_apply.h"
#include "calib_session.h"
#include "error_box.h"
#include "orvenda_ids.h"
#include "pellux_calls.h"
#include "platform.h"

namespace {

const wchar_t kWindowName[] = L"Orvenda";

bool RegisterCalibClass(HINSTANCE instance)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;  // everything is handled in the loop
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kWindowName;
    return RegisterClassW(&wc) != 0;
}

int RunCalibration(HINSTANCE instance, PlatformKind kind, const PelluxCalls &pellux)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    RegisterCalibClass(instance);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, kWindowName, kWindowName, WS_POPUP, 0, 0, cx, cy, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) {
        UnregisterClassW(kWindowName, instance);
        return 0;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    ApplyNeutralState(kind, pellux);

    CalibSession session(window, cx, cy, kind, pellux);
    SetTimer(window, kTimerId, 100, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        session.Handle(msg);
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            KillTimer(window, kTimerId);
            PostQuitMessage(0);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyWindow(window);
    UnregisterClassW(kWindowName, instance);
    return static_cast<int>(msg.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "OrvendaMutex");
    const bool second = GetLastError() == ERROR_ALREADY_EXISTS;
    const PlatformKind kind = GetPlatformKind();

    int code = 0;
    PelluxCalls pellux;
    if (kind == PLATFORM_UNSUPPORTED) {
        ShowError(IDS_ORVENDA_PLATFORM);
    } else if (second) {
        ShowError(IDS_ORVENDA_SECOND);
    } else if (!BindPellux(pellux)) {
        ShowError(IDS_ORVENDA_NO_PELLUX);
    } else {
        // An old or missing driver ends the program silently.
        if (DriverTakesOffsets(pellux.RequestDriverVersion()))
            code = RunCalibration(instance, kind, pellux);
        ReleasePellux(pellux);
    }
    if (mutex)
        CloseHandle(mutex);
    return code;
}
