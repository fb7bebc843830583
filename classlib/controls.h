// The controls the pages bind: thin wrappers over their messages.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include "wnd.h"

// Adds no members of its own and serves as a typed control object for DDX_Control to bind.
class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    // The result is BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

class CEdit : public CWnd {
public:
    void SetLimitText(UINT limit) { SendMessage(EM_SETLIMITTEXT, limit); }
    // Per EM_SETSEL, 0 and -1 select the whole text, and a start of -1 removes the selection.
    void SetSel(int start, int end) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
};

class CComboBox : public CWnd {
public:
    int AddString(const std::wstring &text)
    {
        // Returns the new item's index (in a sorted box this is not necessarily the last one), or
        // CB_ERR or CB_ERRSPACE.
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An index of -1 clears the selection, and CB_ERR comes back for it.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    std::wstring GetLBText(int index) const;
};

class CListBox : public CWnd {
public:
    // LB_ERR or LB_ERRSPACE when the list cannot take the line.
    int AddString(const std::wstring &text)
    {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    std::wstring GetText(int index) const;
};

// Trackbar.
class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE)
    {
        // The minimum is set without a redraw and only the maximum carries the redraw flag, so
        // setting both limits repaints at most once.
        SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
        SendMessage(TBM_SETRANGEMAX, redraw, maximum);
    }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // TRUE makes the control redraw at the new position at once.
    void SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
};
