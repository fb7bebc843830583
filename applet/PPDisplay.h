// Backlight page: 50 % or 100 % backlight, and the screen saver's installer.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

class PPDisplay : public CPropertyPage {
public:
    enum { IDD = IDD_PPDISPLAY };
    PPDisplay() : CPropertyPage(IDD) {}

    // Filled from the registry before the sheet opens; intensity and
    // contrast are sent to the driver after it closes, the delay is saved.
    BYTE m_dimlumeDelay = 0;
    BYTE m_intensity = 255;  // 32 or 64 once read
    BYTE m_contrast = 255;
    int m_brightnessChoice = -1;  // radio group 1052: 50 %, 100 %
    // The logged-on user when the sheet runs as another: the screen saver is
    // theirs to install, not this sheet's. Empty: the sheet's own.
    std::wstring m_otherUser;

    void DoDataExchange(CDataExchange &dx) override;
    BOOL OnInitDialog() override;

private:
    void OnBrightness();
    void OnScreenSaver();
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
