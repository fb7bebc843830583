// Stands in for the Control Panel: loads an applet (by path, or linked into
// the test so its seams are reachable) and sends it the CPL messages. The
// sheet then runs modally on a thread of this process while the test reads
// and presses its controls from the test's own thread.
#pragma once
#include <windows.h>
#include <cpl.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using CplProc = LONG(APIENTRY *)(HWND, UINT, LPARAM, LPARAM);

class CplHost {
public:
    // The applet linked into this test program.
    explicit CplHost(CplProc proc) : proc_(proc) {}
    // The applet file at `path` (LoadLibrary, then "CPlApplet").
    explicit CplHost(const std::wstring &path);
    ~CplHost();
    CplHost(const CplHost &) = delete;
    CplHost &operator=(const CplHost &) = delete;

    bool ok() const { return proc_ != nullptr; }
    HMODULE module() const { return module_; }
    LONG Send(UINT message, LPARAM lParam1 = 0, LPARAM lParam2 = 0, HWND window = nullptr);

private:
    HMODULE module_ = nullptr;
    CplProc proc_ = nullptr;
};

// One opening of the applet as the Control Panel does it: CPL_INIT,
// CPL_GETCOUNT, CPL_NEWINQUIRE and CPL_DBLCLK on a thread of its own.
class SheetSession {
public:
    explicit SheetSession(CplHost &host);
    // Cancels a sheet still open and waits for the thread.
    ~SheetSession();
    SheetSession(const SheetSession &) = delete;
    SheetSession &operator=(const SheetSession &) = delete;

    // The sheet window ("Touch Properties"); nullptr if none appeared in time.
    HWND WaitForSheet(DWORD limitMs = 10000);
    // True once CPL_DBLCLK has returned (the sheet closed or never opened).
    bool WaitForEnd(DWORD limitMs = 10000);
    LONG dblclkResult() const { return dblclkResult_; }
    const NEWCPLINFOA &inquiry() const { return inquiry_; }
    // The results of CPL_INIT, CPL_GETCOUNT and CPL_NEWINQUIRE.
    LONG initResult() const { return initResult_; }
    LONG countResult() const { return countResult_; }
    LONG inquireResult() const { return inquireResult_; }

    HWND sheet() const { return sheet_; }
    // Tab captions in order.
    std::vector<std::wstring> Tabs() const;
    bool SelectPage(int index);
    // Selects the page whose tab reads `caption`; false if there is none.
    bool SelectPage(const std::wstring &caption);
    HWND Page() const;  // the page shown now
    HWND Control(UINT id) const { return GetDlgItem(Page(), static_cast<int>(id)); }
    std::wstring Text(UINT id) const;
    // Clicks a button of the current page; returns after its handler ran
    // (a box it shows must be answered: keep a BoxAnswerer alive).
    void Click(UINT id);
    // Moves a trackbar of the current page as the user would (position,
    // then the scroll message to the page).
    void MoveSlider(UINT id, int position);
    // The sheet's own buttons; they post, the sheet acts on its thread.
    void PressOk() { Press(PSBTN_OK); }
    void PressCancel() { Press(PSBTN_CANCEL); }
    // Clicks the Apply button itself (PSM_PRESSBUTTON would bypass the
    // sheet's own Apply handler).
    void PressApply();
    // OK or Cancel, then waits for CPL_DBLCLK to return.
    bool Close(bool ok, DWORD limitMs = 10000);

private:
    void Press(int button);
    CplHost &host_;
    NEWCPLINFOA inquiry_ = {};
    LONG initResult_ = 0, countResult_ = 0, inquireResult_ = 0;
    std::atomic<LONG> dblclkResult_{-1};
    std::atomic<bool> ended_{false};
    HWND sheet_ = nullptr;
    std::thread thread_;
};

// The sheet "Touch Properties" of this process, if one is shown.
HWND FindSheetWindow();
