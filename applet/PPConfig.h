// HW-Configuration page: the frame's COM port, the search for the frame on
// the serial ports, and in service mode the switches of the bus driver.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

class PPConfig : public CPropertyPage {
public:
    enum { IDD = IDD_PPCONFIG };
    PPConfig() : CPropertyPage(IDD) {}

    BYTE m_comPort = 0;        // current
    BYTE m_comPortLoaded = 0;  // as read from "COMPortX"
    int ServiceMode = 0;       // set by Ctrl at sheet build or page switch; never cleared

    void DoDataExchange(CDataExchange &dx) override;
    BOOL OnSetActive() override;

private:
    CButton m_find;
    CEdit m_comEdit;
    bool m_transferring = false;  // our own text changes are no edits

    void OnComPortChange();
    void OnFind();
    void OnDisableDriver();
    void OnEnableDriver();
    void OnChangeSettings();
    void OnPaint();
    void Show(UINT id, bool visible);

    DECLARE_MESSAGE_MAP()
};
