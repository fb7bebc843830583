// The applet's panel: the Control Panel entry and the opening of the sheet.
#pragma once
#include "control_panel.h"

class PSWelmar;

class CMyPanel : public CControlPanel {
public:
    LONG OnDblclk(HWND parent, LPARAM lParam1, LPARAM lParam2) override;
    LONG OnNewInquire(LPARAM lParam1, LPARAM lParam2) override;
    // Persists the sheet's settings (OK and Apply).
    void SaveSettings(PSWelmar &sheet);
};

// Test seam over the restart of the bus device after a COM port change
// (disable, enable, wait; true when the change took effect now). nullptr:
// the device operations of the setup code.
struct BusRestartApi {
    bool (*disable)(const char *hardwareId);
    bool (*enable)(const char *hardwareId);
    void (*wait)(DWORD ms);
};
void SetBusRestartForTest(const BusRestartApi *api);
