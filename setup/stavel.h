// Entry points of the installation helper, called rundll32-style by a setup
// program: results only in the environment and the log file.
#pragma once
#include <windows.h>

extern "C" {
void CALLBACK Detect(HWND window, HINSTANCE instance, LPSTR lpszCmdLine, int show);
void CALLBACK InstallOrUpdateDriver(HWND window, HINSTANCE instance, LPSTR lpszCmdLine, int show);
void CALLBACK UnInstallDriver(HWND window, HINSTANCE instance, LPSTR lpszCmdLine, int show);
}
