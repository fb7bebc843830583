#include "calib_window.h"

const wchar_t kCalibWindowName[] = L"Orvenda";

namespace {

LRESULT CALLBACK CalibWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowEnd end = WindowEndFor(message, wParam);
    if (end == WindowEnd::None)
        return DefWindowProcW(window, message, wParam, lParam);
    auto *session = reinterpret_cast<CalibSession *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (session)
        session->EndFromWindow(end);
    switch (end) {
    case WindowEnd::SessionEnd:
        // The run has ended already: the session may end at once.
        return message == WM_QUERYENDSESSION ? TRUE : 0;
    case WindowEnd::Gone:
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        // Never left to the default handling, which would destroy the window
        // while the loop went on: the loop's end destroys it.
        return 0;
    }
}

}  // namespace

bool RegisterCalibClass(HINSTANCE instance)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CalibWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kCalibWindowName;
    return RegisterClassW(&wc) != 0;
}

void AttachSession(HWND window, CalibSession *session)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(session));
}
