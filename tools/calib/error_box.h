// The program's message boxes: German texts from the string table.
#pragma once
#include <windows.h>

void ShowError(UINT textId);
