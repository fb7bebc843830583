// The program's message boxes: German texts from the string table.
#pragma once
#include <windows.h>

// Topmost and in front, owned by `owner` when given: the calibration's
// full-screen window is topmost too and would otherwise hide the box.
void ShowError(UINT textId, HWND owner = nullptr);
