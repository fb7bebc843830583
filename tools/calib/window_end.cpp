#include "window_end.h"

WindowEnd WindowEndFor(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_CLOSE:
        return WindowEnd::Close;
    case WM_SYSCOMMAND:
        // The low four bits are the system's own.
        return (wParam & 0xFFF0) == SC_CLOSE ? WindowEnd::Close : WindowEnd::None;
    case WM_QUERYENDSESSION:
        return WindowEnd::SessionEnd;
    case WM_ENDSESSION:
        // FALSE: another program refused and the session goes on.
        return wParam ? WindowEnd::SessionEnd : WindowEnd::None;
    case WM_DESTROY:
        return WindowEnd::Gone;
    default:
        return WindowEnd::None;
    }
}
