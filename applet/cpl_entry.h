/*
 * Declares CPlApplet with C linkage so its exported name stays unmangled.
 */
#pragma once
#include <windows.h>

extern "C" LONG APIENTRY CPlApplet(HWND window, UINT message, LPARAM lParam1, LPARAM lParam2);
