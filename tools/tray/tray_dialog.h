// The tool's dialog: owns the tray icon, shows the states and swaps the buttons.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include "tray_logic.h"

namespace tray {

using NotifyFn = BOOL(WINAPI *)(DWORD, PNOTIFYICONDATAA);

// Where the tray records go (the shell by default), and the pause between
// tries to add the icon again. The shell offers no way to read a record
// back, so tests put a recorder here.
void SetNotifier(NotifyFn notify, UINT reAddPauseMs = kReAddPauseMs);

// Dialog procedure for the tool's dialog (or any template with the same
// hidden state controls).
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tray
