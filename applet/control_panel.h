// The generic Control Panel dispatcher: CPlApplet forwards every message to
// the one panel of the library, whose virtual operations a derived panel
// overrides.
#pragma once
#include <windows.h>
#include <cpl.h>
#include "wnd.h"

class CControlPanel : public CWnd {
public:
    CControlPanel();   // becomes the process-wide panel
    ~CControlPanel() override;

    virtual LONG OnDblclk(HWND parent, LPARAM lParam1, LPARAM lParam2);
    virtual LONG OnExit();
    virtual LONG OnGetCount();
    virtual LONG OnInit();
    // lParam2 points to the NEWCPLINFO record to fill.
    virtual LONG OnNewInquire(LPARAM lParam1, LPARAM lParam2);
    virtual LONG OnSelect(LPARAM lParam1, LPARAM lParam2);
    virtual LONG OnStop(LPARAM lParam1, LPARAM lParam2);

    static CControlPanel *Current();
};

// The message table of CPlApplet: which operation a message reaches and
// what it answers.
LONG DispatchCplMessage(CControlPanel *panel, HWND window, UINT message, LPARAM lParam1, LPARAM lParam2);
