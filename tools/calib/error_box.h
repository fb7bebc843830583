// The program's message boxes: German texts from the string table.
#pragma once
#include <windows.h>

// Topmost and in front, owned by `owner` when given: the calibration's
// full-screen window is topmost too and would otherwise hide the box.
// After `closeAfterMs` (the idle limit) the box closes itself as its OK
// button would: a terminal without keyboard or mouse, whose frame has gone,
// could not close it otherwise.
void ShowError(UINT textId, HWND owner, UINT closeAfterMs);
