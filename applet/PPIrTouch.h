// IR-Touch settings page (infrared frames): the light-barrier and analog
// tests with their result list, line timeout, touchdown area and touch mode.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"
#include "ir_test_run.h"

class PPIrTouch : public CPropertyPage {
public:
    enum { IDD = IDD_PPIRTOUCH };
    PPIrTouch() : CPropertyPage(IDD) {}

    // Filled from the registry before the sheet opens and sent to the
    // driver after it closes.
    BYTE m_lineTimeout = 0;
    BYTE m_touchMode = 0;
    BYTE m_wideTouchArea = 0;
    int m_touchModeChoice = -1;  // radio group 1058: Dynamic, Static, Browser-compatible
    int m_touchdownChoice = -1;  // radio group 1060: Normal, Extra big

    void DoDataExchange(CDataExchange &dx) override;
    BOOL OnInitDialog() override;

private:
    CComboBox m_results;
    HFONT m_font = nullptr;  // the system's OEM fixed font (a stock object)

    void OnLineTimeout(UINT id);
    void OnTouchMode();
    void OnTouchdown();
    void OnLineTest();
    void OnAnalogTest();
    void RunTest(IrTestKind kind);
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
