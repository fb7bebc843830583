// Backlight page.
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
};
