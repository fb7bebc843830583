// Resistiv Touch page (calibration of resistive frames).
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

class PPResTouch : public CPropertyPage {
public:
    enum { IDD = IDD_PPRESTOUCH };
    PPResTouch() : CPropertyPage(IDD) {}
};
