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
    CMyCplAppApp &app = TheApplet();
    if (message == CPL_INIT)
        app.InitInstance();
    return DispatchCplMessage(CControlPanel::Current(), window, message, lParam1, lParam2);
}
