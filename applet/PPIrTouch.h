// IR-Touch settings page (infrared frames).
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

class PPIrTouch : public CPropertyPage {
public:
    enum { IDD = IDD_PPIRTOUCH };
    PPIrTouch() : CPropertyPage(IDD) {}

    // Filled from the registry before the sheet opens and sent to the
    // driver after it closes.
    BYTE m_lineTimeout = 0;
    BYTE m_touchMode = 0;
    BYTE m_wideTouchArea = 0;
};
