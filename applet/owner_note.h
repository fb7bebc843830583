// The note a page shows beside per-user settings that belong to the user
// logged on to Windows while the sheet runs as another user.
#pragma once
#include <string>
#include "classlib.h"

// Pure: the text `format` with its "%s" replaced by `user`.
std::wstring OwnerNoteText(const std::wstring &format, const std::wstring &user);

// Fills the page's hidden note `control` with string `textId` for `user`
// and shows it.
void ShowOwnerNote(CWnd &page, UINT control, UINT textId, const std::wstring &user);
