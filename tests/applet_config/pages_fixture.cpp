/*
 * Helpers the page tests share: they put Ctrl into a thread's keyboard state, either around the
 * applet's double-click or by briefly sharing input with another thread. They also read a list
 * box's lines, open the debug page by sending the settings page a double-click on its control, and
 * narrow wide text. Ctrl is read from the key state of the thread that builds the sheet, which is
 * why HoldCtrl attaches input before it sets the key.
 */
#include "pages_fixture.h"
#include <algorithm>
#include "window_probe.h"

namespace {
void SetCtrl(bool held)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // Both the generic and the left Ctrl entries are set, so a check of either one sees the key
    // down.
    keys[VK_CONTROL] = keys[VK_LCONTROL] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}
}  // namespace

LONG APIENTRY CPlAppletWithCtrl(HWND window, UINT message, LPARAM lParam1, LPARAM lParam2)
{
    if (message != CPL_DBLCLK)
        return CPlApplet(window, message, lParam1, lParam2);
    SetCtrl(true);
    LONG result = CPlApplet(window, message, lParam1, lParam2);
    SetCtrl(false);
    return result;
}

void HoldCtrl(DWORD thread, bool held)
{
    // While input is attached, both threads share one key state, so the SetKeyboardState call
    // inside SetCtrl changes what the target thread reads.
    AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
    SetCtrl(held);
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
}

DWORD SheetThread(HWND sheet) { return GetWindowThreadProcessId(sheet, nullptr); }

std::vector<std::string> ListLines(HWND list)
{
    std::vector<std::string> lines;
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = "";
        // A line of 256 characters or more is not fetched and is listed as an empty string instead
        // of overrunning the buffer.
        if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof text))
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

bool OpenDebugPage(SheetSession &session)
{
    HWND settings = session.Page();
    HWND opener = GetDlgItem(settings, IDC_DEBUG_OPEN);
    if (!opener)
        return false;
    SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDC_DEBUG_OPEN, BN_DOUBLECLICKED),
                 reinterpret_cast<LPARAM>(opener));
    return session.SelectPage(L"Debug Touch");
}

std::string Narrow(const std::wstring &text)
{
    std::string out;
    // Each wide character is cut to its low byte, so only ASCII text comes through unchanged.
    for (wchar_t c : text)
        out += static_cast<char>(c);
    return out;
}
