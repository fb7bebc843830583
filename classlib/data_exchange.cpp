/*
 * Moves values between a dialog's controls and its fields in the direction m_bSaveAndValidate
 * chooses. Every DDX and DDV call returns at once once the exchange has failed, so the first
 * failure ends the transfer. PrepareCtrl records the id each call touches, and Fail uses it after
 * a parse or range error to focus that control. The range message text is loaded from the
 * library's string table, and its %1 and %2 are replaced with the limits.
 */
#include "data_exchange.h"
#include <cwctype>
#include "app.h"
#include "classlib_ids.h"
#include "wnd.h"

HWND CDataExchange::PrepareCtrl(UINT id)
{
    // The id is recorded even when the dialog has no such control.
    m_lastId = id;
    return m_pDlgWnd->GetDlgItem(id);
}

void CDataExchange::Fail()
{
    // Failed compares m_failedId with 0, so a last id of 0 is recorded as 0xFFFF to keep the
    // exchange marked as failed.
    m_failedId = m_lastId ? m_lastId : 0xFFFF;
    HWND control = m_pDlgWnd->GetDlgItem(m_lastId);
    if (control) {
        ::SetFocus(control);
        // Only controls that report DLGC_HASSETSEL get all their text selected, ready to be typed
        // over.
        if (::SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
}

bool ParseUnsigned(const std::wstring &text, unsigned long limit, unsigned long *value)
{
    size_t i = 0, end = text.size();
    while (i < end && iswspace(text[i]))
        ++i;
    while (end > i && iswspace(text[end - 1]))
        --end;
    // Empty or all-blank text is rejected.
    if (i == end)
        return false;
    unsigned long number = 0;
    for (; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        number = number * 10 + static_cast<unsigned long>(text[i] - L'0');
        // The limit is checked after each digit, so a long run of digits is rejected early.
        // Leading zeros pass: "007" gives 7, while "256" with limit 255 fails at its third digit.
        if (number > limit)
            return false;
    }
    *value = number;
    return true;
}

std::wstring FormatRange(const std::wstring &pattern, long minimum, long maximum)
{
    std::wstring out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Only %1 and %2 are replaced. "Enter %1 to %2" with 0 and 255 gives "Enter 0 to 255",
        // while "%3" and a trailing "%" are copied unchanged.
        if (pattern[i] == L'%' && i + 1 < pattern.size() && (pattern[i + 1] == L'1' || pattern[i + 1] == L'2')) {
            out += std::to_wstring(pattern[i + 1] == L'1' ? minimum : maximum);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void ShowRangeMessage(long minimum, long maximum)
{
    AfxMessageBox(FormatRange(LoadResourceString(IDS_CLASSLIB_RANGE), minimum, maximum), MB_OK | MB_ICONEXCLAMATION);
}

void DDX_Radio(CDataExchange &dx, UINT firstId, int &value)
{
    if (dx.Failed())
        return;
    HWND button = dx.PrepareCtrl(firstId);
    if (!button)
        return;
    // Starting from -1 means a group with no checked button yields -1.
    if (dx.m_bSaveAndValidate)
        value = -1;
    int index = 0;
    do {
        // Only radio buttons take an index, so other controls between them are passed over.
        if (::SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (dx.m_bSaveAndValidate) {
                if (::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = index;
            } else {
                ::SendMessageW(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        button = ::GetWindow(button, GW_HWNDNEXT);
    } while (button && !(::GetWindowLongW(button, GWL_STYLE) & WS_GROUP));
}

void DDX_Check(CDataExchange &dx, UINT id, int &value)
{
    if (dx.Failed())
        return;
    HWND box = dx.PrepareCtrl(id);
    if (!box)
        return;
    if (dx.m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(box, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(box, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Control(CDataExchange &dx, UINT id, CWnd &control)
{
    // A control object that is already bound is skipped, so repeated exchanges subclass it only
    // once.
    if (dx.Failed() || control.m_hWnd)
        return;
    HWND hwnd = dx.PrepareCtrl(id);
    if (hwnd)
        control.SubclassWindow(hwnd);
}

void DDX_Text(CDataExchange &dx, UINT id, std::wstring &value)
{
    if (dx.Failed())
        return;
    HWND edit = dx.PrepareCtrl(id);
    if (!edit)
        return;
    if (dx.m_bSaveAndValidate)
        value = dx.m_pDlgWnd->GetDlgItemText(id);
    else
        ::SetWindowTextW(edit, value.c_str());
}

void DDX_Text(CDataExchange &dx, UINT id, BYTE &value)
{
    if (dx.Failed())
        return;
    HWND edit = dx.PrepareCtrl(id);
    if (!edit)
        return;
    if (!dx.m_bSaveAndValidate) {
        ::SetWindowTextW(edit, std::to_wstring(value).c_str());
        return;
    }
    unsigned long number = 0;
    // Text such as "-1", "12a" or "256" gets the same message for 0 to 255, since ParseUnsigned
    // accepts digits only.
    if (!ParseUnsigned(dx.m_pDlgWnd->GetDlgItemText(id), 255, &number)) {
        ShowRangeMessage(0, 255);
        dx.Fail();
        return;
    }
    value = static_cast<BYTE>(number);
}

// Checks the value the previous DDX call stored. On failure the focus goes to that call's control,
// because m_lastId still holds its id.
void DDV_MinMaxByte(CDataExchange &dx, BYTE value, BYTE minimum, BYTE maximum)
{
    // In the load direction nothing is checked.
    if (dx.Failed() || !dx.m_bSaveAndValidate)
        return;
    if (value < minimum || value > maximum) {
        ShowRangeMessage(minimum, maximum);
        dx.Fail();
    }
}
