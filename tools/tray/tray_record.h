// The notify-icon record the tool hands to the shell.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <string>

namespace tray {

// First (shortest) form of the record: owner, id, message + icon + tip flags,
// the callback message, the icon and the tooltip (cut to fit).
NOTIFYICONDATAA MakeTrayRecord(HWND owner, HICON icon, const std::string &tip);

}  // namespace tray
