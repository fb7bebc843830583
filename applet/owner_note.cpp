/*
 * Puts a user name into a resource text and shows it in a page's control.
 */
#include "owner_note.h"

std::wstring OwnerNoteText(const std::wstring &format, const std::wstring &user)
{
    std::wstring text = format;
    // Only the first %s is replaced; a text without one is shown unchanged.
    size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, user);
    return text;
}

void ShowOwnerNote(CWnd &page, UINT control, UINT textId, const std::wstring &user)
{
    page.SetDlgItemText(control, OwnerNoteText(LoadResourceString(textId), user));
    ::ShowWindow(page.GetDlgItem(control), SW_SHOW);
}
