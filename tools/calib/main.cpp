// Orvenda.exe: full-screen four-point calibration of a resistive touch frame.
#include <windows.h>
#include "calib_apply.h"
#include "calib_session.h"
#include "calib_store.h"
#include "calib_window.h"
#include "error_box.h"
#include "idle_limit.h"
#include "orvenda_ids.h"
#include "pellux_calls.h"
#include "platform.h"
#include "single_instance.h"

namespace {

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
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            session.Escape();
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
    CalibPlace place = {kind, &pellux, nullptr, idleLimit, WriteDwordValue};

    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    RegisterCalibClass(instance);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, kCalibWindowName, kCalibWindowName, WS_POPUP, 0, 0, cx, cy,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) {
        UnregisterClassW(kCalibWindowName, instance);
        return 0;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    place.owner = window;

    int code = -1;
    {
        // Closes from here on end the run as the session decides.
        CalibSession session(window, cx, cy, place);
        AttachSession(window, &session);
        if (ApplyNeutralState(place))
            code = RunLoop(window, session, idleLimit);
        AttachSession(window, nullptr);
    }
    DestroyWindow(window);
    UnregisterClassW(kCalibWindowName, instance);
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
