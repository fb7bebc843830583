// The application object of a module (the applet DLL or the saver EXE) and
// the message boxes that carry its title.
#pragma once
#include <windows.h>
#include <string>

class CWinApp {
public:
    // Records itself as the module's application; the title is the module's
    // file name without extension.
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp &) = delete;
    CWinApp &operator=(const CWinApp &) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    HINSTANCE m_hInstance;
    std::wstring m_title;         // shown on the module's message boxes
    std::wstring m_helpFilePath;  // set by InitInstance; empty: no help

    // Opens the help file with a context (HELP_CONTEXT) or another command.
    BOOL WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
};

// The module's application object (nullptr if the module has none).
CWinApp *AfxGetApp();
// The module this class library is linked into: its instance and resources.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Sets up the application for a module whose entry the library does not own
// (a screen saver called by its framework). Returns false without an application.
bool AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
void AfxWinTerm();

// A string of the module's string table; empty when absent.
std::wstring LoadResourceString(UINT id);

// A message box owned by the thread's active window, captioned with the
// application title. Without an icon in `type` it shows the exclamation icon.
int AfxMessageBox(const std::wstring &text, UINT type = MB_OK);
int AfxMessageBox(UINT stringId, UINT type = MB_OK);

// Pure: the title for a module path, "C:\x\Corvane.cpl" -> "Corvane".
std::wstring TitleFromModulePath(const std::wstring &path);
// Pure: the type with MB_ICONEXCLAMATION added when it names no icon.
UINT WithDefaultIcon(UINT type);
