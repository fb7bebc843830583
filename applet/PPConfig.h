// HW-Configuration page (COM port, frame search).
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

class PPConfig : public CPropertyPage {
public:
    enum { IDD = IDD_PPCONFIG };
    PPConfig() : CPropertyPage(IDD) {}

    BYTE m_comPort = 0;        // current
    BYTE m_comPortLoaded = 0;  // as read from "COMPortX"
    int ServiceMode = 0;
};
