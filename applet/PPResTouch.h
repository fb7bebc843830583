// Resistiv Touch page: starts the calibration program for resistive frames.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

class PPResTouch : public CPropertyPage {
public:
    enum { IDD = IDD_PPRESTOUCH };
    PPResTouch() : CPropertyPage(IDD) {}

    BOOL OnInitDialog() override;

private:
    void OnCalibrate();
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
