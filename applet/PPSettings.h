// Touch Settings page: versions and touch type, double-click speed and
// area with a live test field, beep length, and the hidden debug opener.
#pragma once
#include "classlib.h"
#include "corvane_ids.h"

class PPSettings : public CPropertyPage {
public:
    enum { IDD = IDD_PPSETTINGS };
    PPSettings() : CPropertyPage(IDD) {}

    BYTE m_beep = 0;          // current, trackbar 1028 / edit 1029
    BYTE m_beepLoaded = 5;    // "BuzzerLength"
    int m_dcValue = -1;       // 900 minus the double-click time; -1 unknown
    int m_dcValueLoaded = -1;
    int m_dcArea = -1;        // double-click rectangle in pixels; -1 unknown
    int m_dcAreaLoaded = -1;
    int m_testFieldState = 0;
    // The logged-on user when the sheet runs as another: the double-click
    // values are theirs, unread and disabled here. Empty: the sheet's own.
    std::wstring m_otherUser;

    void DoDataExchange(CDataExchange &dx) override;
    BOOL OnInitDialog() override;
    // Paints the test field (control 1016).
    virtual void DrawTestField(const DRAWITEMSTRUCT &item);

private:
    CSliderCtrl m_speed, m_area, m_beepSlider;

    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
    void OnTestFieldDoubleClick();
    void OnBeepTest();
    void OnDebugDoubleClick();
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
