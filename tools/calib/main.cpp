// Orvenda.exe: full-screen four-point calibration of a resistive touch frame.
#include <windows.h>
#include "calib_apply.h"
#include "calib_session.h"
#include "calib_store.h"
#include "error_box.h"
#include "idle_limit.h"
#include "orvenda_ids.h"
#include "pellux_calls.h"
#include "platform.h"
#include "single_instance.h"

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

// Without UAC (a limited account on older Windows) nothing has asked for an
// administrator: a key we may not write must stop the run before the
// driver's calibration is reset to neutral.
bool MayStore(PlatformKind kind, UINT idleLimit)
{
    switch (CheckCalibrationKey(kind)) {
    case KeyAccess::Writable:
        return true;
    case KeyAccess::Refused:
        ShowError(IDS_ORVENDA_NO_RIGHTS, nullptr, idleLimit);
        return false;
    case KeyAccess::Failed:
        break;
    }
    ShowError(IDS_ORVENDA_REGISTRY, nullptr, idleLimit);
    return false;
}

int RunLoop(HWND window, CalibSession &session, UINT idleLimit)
{
    SetTimer(window, kTimerId, 100, nullptr);
    SetTimer(window, kIdleTimerId, idleLimit, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        session.Handle(msg);
        if (session.WatchesIdle() && IsUserInput(msg.message))
            SetTimer(window, kIdleTimerId, idleLimit, nullptr);
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            session.Escape();
        } else if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE) {
            // Alt+F4 (posted by the default handling of the key): left to the
            // window, it would be destroyed while the loop and the neutral
            // offsets stayed. It ends the run as Escape does.
            session.Escape();
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == kIdleTimerId)
            session.IdleEnd();
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int RunCalibration(HINSTANCE instance, PlatformKind kind, const PelluxCalls &pellux, UINT idleLimit)
{
    if (!MayStore(kind, idleLimit))
        return -1;
    CalibPlace place = {kind, &pellux, nullptr, idleLimit, false, {}, WriteDwordValue};
    place.hadPrevious = ReadCalibration(kind, place.previous);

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
    place.owner = window;

    int code = -1;
    if (ApplyNeutralState(place)) {
        CalibSession session(window, cx, cy, place);
        code = RunLoop(window, session, idleLimit);
    }
    DestroyWindow(window);
    UnregisterClassW(kWindowName, instance);
    return code;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
    const InstanceLock lock = TakeInstanceLock("OrvendaMutex");
    const PlatformKind kind = GetPlatformKind();
    // Also how long a box waits, and how long the new calibration is on trial.
    const UINT idleLimit = IdleLimitFromArguments(arguments);

    int code = 0;
    PelluxCalls pellux;
    if (kind == PLATFORM_UNSUPPORTED) {
        ShowError(IDS_ORVENDA_PLATFORM, nullptr, idleLimit);
    } else if (lock.otherRunning) {
        ShowError(IDS_ORVENDA_SECOND, nullptr, idleLimit);
    } else if (!BindPellux(pellux)) {
        ShowError(IDS_ORVENDA_NO_PELLUX, nullptr, idleLimit);
    } else {
        // An old or missing driver ends the program silently.
        if (DriverTakesOffsets(pellux.RequestDriverVersion()))
            code = RunCalibration(instance, kind, pellux, idleLimit);
        ReleasePellux(pellux);
    }
    if (lock.mutex)
        CloseHandle(lock.mutex);
    return code;
}
