// What the infrared, backlight and resistive page tests share: the sheet
// opened on one page with its message boxes answered, the result list read
// from the page, test results built entry by entry.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "applet_fixture.h"
#include "box_answerer.h"
#include "corvane_ids.h"
#include "cpl_entry.h"

struct ResultEntry {
    BYTE x, y, value;
};
// A 765-byte result: the entries from entry 0 on, then zeros.
std::vector<BYTE> TestResult(std::initializer_list<ResultEntry> entries);

// The applet's messages as the user reads them (English).
extern const std::wstring kOldDriverText, kNoResponseText, kNoDriverText, kTimeoutText, kRangeText,
    kOnlyResistiveText, kNoCalibrationText;

class PageTest : public AppletTest {
protected:
    void TearDown() override;
    // Opens the sheet and shows the page with tab `caption`; the journal is
    // emptied just before, so it holds what showing the page sent.
    void Open(const std::wstring &caption);
    // OK or Cancel; the journal is emptied first, so it holds the sends at close.
    void Close(bool ok);

    std::vector<std::wstring> BoxTexts();
    // Results of the page's list, in their order, and the selected index.
    std::vector<std::wstring> ListItems();
    int ListSelection();
    bool ListDropped();
    // The result list holds the keyboard focus of the sheet's thread.
    bool ListFocused();
    bool Checked(UINT id) { return IsDlgButtonChecked(session->Page(), static_cast<int>(id)) == BST_CHECKED; }
    bool ApplyEnabled() { return IsWindowEnabled(GetDlgItem(session->sheet(), 0x3021)) != FALSE; }
    // A double-click on a control as the mouse gives it.
    void DoubleClick(UINT id);

    std::unique_ptr<BoxAnswerer> boxes = std::make_unique<BoxAnswerer>();
    std::unique_ptr<CplHost> host;
    std::unique_ptr<SheetSession> session;
};
