// Our screen-saver library: the program entry with its command-line modes,
// the saver window and its message loop, the configuration dialog run and the
// default message handling. A saver program links it and supplies the three
// functions below; its WinMain calls ScreenSaverMain.
#pragma once
#include <windows.h>

#include "saver_ids.h"

extern "C" {
// Supplied by the program.
// Window procedure of the saver window; the library passes it every message.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog procedure of dialog DLG_SCRNSAVECONFIGURE.
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Called before the configuration dialog runs; FALSE skips the dialog.
BOOL WINAPI RegisterDialogClasses(HINSTANCE instance);

// Provided by the library: the default processing, with the rules that end
// the saver on input, activation loss and power events (none in preview).
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

// The program entry: runs the mode that `arguments` (the command line after
// the program name) asks for and returns the process exit code: the quit
// code of the saver window, the dialog's result, or -1 for a bad command line.
int ScreenSaverMain(HINSTANCE instance, const char *arguments);

// True while the saver runs as a preview inside a host window.
bool SaverIsPreview();

// Class and title of the saver window, as the system knows them.
constexpr const wchar_t *kSaverClassName = L"WindowsScreenSaverClass";
constexpr const wchar_t *kSaverTitle = L"Screen Saver";
constexpr const wchar_t *kPreviewTitle = L"Preview";
