/*
 * Drives an applet the way the Control Panel does. CplHost takes the linked CPlApplet or resolves
 * it from a loaded module, and forwards messages to it. SheetSession sends the four opening
 * messages on a worker thread, where CPL_DBLCLK blocks for as long as the modal sheet stays open.
 * Meanwhile the test's thread finds the sheet by its title and reads or presses it through
 * property-sheet messages. The atomic ended_ flag, set last on the worker thread, tells the wait
 * loops and the destructor that the sheet is gone.
 */
#include "cpl_host.h"
#include <commctrl.h>
#include <prsht.h>
#include "window_probe.h"

HWND FindSheetWindow()
{
    return FindTopWindow(GetCurrentProcessId(), [](HWND window) {
        wchar_t title[64] = L"";
        GetWindowTextW(window, title, 64);
        // The tab-control query tells a property sheet apart from any other visible window with
        // the same title.
        return IsWindowVisible(window) && lstrcmpW(title, L"Touch Properties") == 0 &&
               SendMessageW(window, PSM_GETTABCONTROL, 0, 0) != 0;
    });
}

CplHost::CplHost(const std::wstring &path)
{
    module_ = LoadLibraryW(path.c_str());
    // If loading or lookup fails, proc_ stays null, so ok() is false and every Send returns -1.
    if (module_)
        proc_ = reinterpret_cast<CplProc>(reinterpret_cast<void *>(GetProcAddress(module_, "CPlApplet")));
}

CplHost::~CplHost()
{
    if (module_)
        FreeLibrary(module_);
}

LONG CplHost::Send(UINT message, LPARAM lParam1, LPARAM lParam2, HWND window)
{
    return proc_ ? proc_(window, message, lParam1, lParam2) : -1;
}

SheetSession::SheetSession(CplHost &host) : host_(host)
{
    // The messages go out in fixed order whatever the earlier results; lData from CPL_NEWINQUIRE
    // names the applet to CPL_DBLCLK, which returns only when the sheet closes.
    thread_ = std::thread([this] {
        initResult_ = host_.Send(CPL_INIT);
        countResult_ = host_.Send(CPL_GETCOUNT);
        inquireResult_ = host_.Send(CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&inquiry_));
        dblclkResult_ = host_.Send(CPL_DBLCLK, 0, inquiry_.lData);
        ended_ = true;
    });
}

SheetSession::~SheetSession()
{
    // Posts Cancel up to 100 times at 50 ms, about 5 s, in case the sheet is not up yet; join then
    // waits however long the thread still needs.
    for (int i = 0; i < 100 && !ended_; ++i) {
        HWND sheet = FindSheetWindow();
        if (sheet)
            PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        Sleep(50);
    }
    thread_.join();
}

HWND SheetSession::WaitForSheet(DWORD limitMs)
{
    // The unsigned tick difference survives counter wraparound; a sheet counts only once its
    // current page exists, and the loop stops early if the thread has ended.
    for (DWORD start = GetTickCount(); GetTickCount() - start < limitMs && !ended_; Sleep(20)) {
        sheet_ = FindSheetWindow();
        if (sheet_ && Page())
            return sheet_;
    }
    return sheet_ = FindSheetWindow();
}

bool SheetSession::WaitForEnd(DWORD limitMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < limitMs; Sleep(20)) {
        if (ended_)
            return true;
    }
    return ended_;
}

std::vector<std::wstring> SheetSession::Tabs() const
{
    std::vector<std::wstring> tabs;
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETTABCONTROL, 0, 0));
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = L"";
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        tabs.push_back(text);
    }
    return tabs;
}

bool SheetSession::SelectPage(int index)
{
    return SendMessageW(sheet_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0) != 0;
}

bool SheetSession::SelectPage(const std::wstring &caption)
{
    std::vector<std::wstring> tabs = Tabs();
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == caption)
            return SelectPage(static_cast<int>(i)) && Page() != nullptr;
    }
    return false;
}

HWND SheetSession::Page() const
{
    return sheet_ ? reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
}

std::wstring SheetSession::Text(UINT id) const
{
    wchar_t text[512] = L"";
    GetWindowTextW(Control(id), text, 512);
    return text;
}

void SheetSession::Click(UINT id)
{
    SendMessageW(Control(id), BM_CLICK, 0, 0);
}

void SheetSession::MoveSlider(UINT id, int position)
{
    HWND slider = Control(id);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    // Sent, not posted, so the page's scroll handler has run when this returns; lParam tells it
    // which trackbar moved.
    SendMessageW(Page(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
}

void SheetSession::PressApply()
{
    PostMessageW(GetDlgItem(sheet_, 0x3021), BM_CLICK, 0, 0);
}

void SheetSession::Press(int button)
{
    PostMessageW(sheet_, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
}

bool SheetSession::Close(bool ok, DWORD limitMs)
{
    if (ok)
        PressOk();
    else
        PressCancel();
    return WaitForEnd(limitMs);
}
