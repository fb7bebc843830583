// What the tests of the hardware-configuration and debug pages share: the
// applet fixture, Ctrl held as a real key state of the sheet's thread, the
// debug page opened through its hidden control, and the process's threads.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "applet_fixture.h"
#include "box_answerer.h"
#include "corvane_ids.h"
#include "cpl_entry.h"
#include "process.h"

// CPlApplet with Ctrl down on the calling thread while CPL_DBLCLK builds
// and runs the sheet (the test lets go of it through HoldCtrl).
LONG APIENTRY CPlAppletWithCtrl(HWND window, UINT message, LPARAM lParam1, LPARAM lParam2);

// Sets or clears Ctrl in the key state that `thread` reads (input shared for the moment).
void HoldCtrl(DWORD thread, bool held);
DWORD SheetThread(HWND sheet);

// Every line of a list box.
std::vector<std::string> ListLines(HWND list);

// Adds the debug page through the settings page's hidden "&Deb" control and shows it.
bool OpenDebugPage(SheetSession &session);

// The sheet in this process, opened on the debug page as the service user does.
struct DebugSheet {
    DebugSheet() : host(CPlApplet), session(host) {}
    bool Open() { return session.WaitForSheet() && OpenDebugPage(session); }
    CplHost host;
    SheetSession session;
};

std::string Narrow(const std::wstring &text);
