// The saver window's message loop.
#pragma once
#include <windows.h>

using GetMessageCall = BOOL(WINAPI *)(LPMSG, HWND, UINT, UINT);

// Runs until the quit request and returns its code; -1 if getting a message
// fails (then there is no quit code to return). `get` is GetMessageW except in tests.
int RunMessageLoop(GetMessageCall get = GetMessageW);
