// The library's only export: the Control Panel calls it with every CPL message.
#include <windows.h>
#include <cpl.h>
#include "applet_app.h"
#include "cpl_entry.h"

#if !defined(_WIN64)
// The record of CPL_NEWINQUIRE as the 32-bit Control Panel expects it.
static_assert(sizeof(NEWCPLINFOA) == 244, "NEWCPLINFO must be 244 bytes");
#endif

extern "C" LONG APIENTRY CPlApplet(HWND window, UINT message, LPARAM lParam1, LPARAM lParam2)
{
    // The Control Panel and rundll32's Control_RunDLL send CPL_STARTWPARMS
    // before the double-click and go on to CPL_DBLCLK only when the applet
    // says it did not handle it. The applet takes no start parameters.
    if (message == CPL_STARTWPARMSA || message == CPL_STARTWPARMSW)
        return 0;
    CMyCplAppApp &app = TheApplet();
    if (message == CPL_INIT)
        app.InitInstance();
    return DispatchCplMessage(CControlPanel::Current(), window, message, lParam1, lParam2);
}
