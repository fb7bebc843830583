// CScreenSaverDlg: binds the screen-saver library's configuration dialog
// (template DLG_SCRNSAVECONFIGURE, run by the library with
// ScreenSaverConfigureDialog as its dialog procedure) to an object of the
// class library. The configuration dialog proper derives from it.
// Its messages use CDialog's map: the class library's WM_INITDIALOG handling,
// and IDOK and IDCANCEL reaching the virtual OnOK and OnCancel.
#pragma once
#include "classlib.h"

class CScreenSaverDlg : public CDialog {
public:
    // The object under construction becomes the current dialog object; the
    // destructor clears it. One static object per program.
    CScreenSaverDlg();
    ~CScreenSaverDlg() override;
    static CScreenSaverDlg *Current();

    // Passes everything to the class library.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // 0 for every message: the dialog procedure's "not handled", after which
    // the dialog manager does its default.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Reads the saver's settings, puts the version into the title, then the
    // class library's first load-direction exchange.
    BOOL OnInitDialog() override;

    // ScreenSaverConfigureDialog's work: binds the object on the first
    // message; WM_INITDIALOG goes to OnInitDialog, the rest is dispatched.
    BOOL RouteLibraryMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

// Pure: "Backlight Saver Version 03.25" from the file version's most
// significant double word (3.25 -> 0x00030019).
std::wstring SaverVersionTitle(DWORD fileVersionMS);
