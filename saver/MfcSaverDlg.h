// CMfcSaverDlg: the configuration dialog of Dimlume.scr (template
// DLG_SCRNSAVECONFIGURE). It edits the settings of the static saver object,
// which exists in this mode too but has no window, and stores them on OK.
#pragma once
#include "DateTimeCtrl.h"
#include "ScreenSaverDlg.h"

class CMfcSaverDlg : public CScreenSaverDlg {
public:
    CEdit m_editMinutes;                 // 1003
    CButton m_checkSwitchOff;            // 1002
    CButton m_checkOnlyBetween;          // 1004
    CButton m_checkDisplayOff;           // 1009
    CDateTimeCtrl m_pickStart;           // 1007
    CDateTimeCtrl m_pickEnd;             // 1008
    CButton m_checkActivationStops;      // 1010
    CButton m_checkMouseMoveStops;       // 1011

    void DoDataExchange(CDataExchange &dx) override;
    BOOL OnInitDialog() override;

protected:
    void OnSwitchOffClicked();
    void OnOnlyBetweenClicked();

private:
    void ApplyEnabling();

    DECLARE_MESSAGE_MAP()
};
