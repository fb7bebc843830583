/*
 * Keeps one process-wide panel and maps each CPL message to its virtual operation. A panel
 * registers itself when it is constructed. Its destructor deregisters it only if it is still the
 * registered panel. DispatchCplMessage ignores what the operations return and answers each message
 * with its own fixed value.
 */
#include "control_panel.h"
#include <cstring>
#include "app.h"

namespace {
CControlPanel *g_panel = nullptr;
}

CControlPanel::CControlPanel()
{
    g_panel = this;
}

CControlPanel::~CControlPanel()
{
    if (g_panel == this)
        g_panel = nullptr;
}

CControlPanel *CControlPanel::Current()
{
    return g_panel;
}

LONG CControlPanel::OnDblclk(HWND, LPARAM, LPARAM) { return 0; }
LONG CControlPanel::OnExit() { return 0; }
LONG CControlPanel::OnGetCount() { return 1; }
LONG CControlPanel::OnInit() { return 1; }
LONG CControlPanel::OnSelect(LPARAM, LPARAM) { return 1; }
LONG CControlPanel::OnStop(LPARAM, LPARAM) { return 1; }

LONG CControlPanel::OnNewInquire(LPARAM, LPARAM lParam2)
{
    NEWCPLINFOA *info = reinterpret_cast<NEWCPLINFOA *>(lParam2);
    // The record is zeroed first, so every field not set below, such as the help file and user
    // data, reads as 0.
    std::memset(info, 0, sizeof *info);
    info->dwSize = sizeof *info;
    info->hIcon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(1));
    std::strcpy(info->szName, "Applet");
    std::strcpy(info->szInfo, "Raw Cpl Applet");
    return 0;
}

LONG DispatchCplMessage(CControlPanel *panel, HWND window, UINT message, LPARAM lParam1, LPARAM lParam2)
{
    if (!panel)
        return message == CPL_INIT ? 0 : 1;
    switch (message) {
    case CPL_INIT:
        panel->OnInit();
        return 1;
    case CPL_GETCOUNT:
        panel->OnGetCount();
        return 1;
    case CPL_INQUIRE:
        // CPL_INQUIRE is answered without reaching the panel, so only CPL_NEWINQUIRE fills an
        // information record.
        return 0;
    case CPL_SELECT:
        panel->OnSelect(lParam1, lParam2);
        return 1;
    case CPL_DBLCLK:
        panel->OnDblclk(window, lParam1, lParam2);
        return 0;
    case CPL_STOP:
        panel->OnStop(lParam1, lParam2);
        return 1;
    case CPL_EXIT:
        panel->OnExit();
        return 0;
    case CPL_NEWINQUIRE:
        panel->OnNewInquire(lParam1, lParam2);
        return 0;
    default:
        return 1;
    }
}
