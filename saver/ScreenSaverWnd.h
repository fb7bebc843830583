// CScreenSaverWnd: binds the screen-saver library's window to an object of
// the class library. The library calls ScreenSaverProc for every message;
// that routes it here, through the message map, and whatever no handler
// takes goes to DefWindowProc and from there to DefScreenSaverProc.
//
// The saver proper derives from this class and overrides the hooks below.
// Order at window creation (WM_CREATE): ReadSettings(), then OnSaverStart().
#pragma once
#include "classlib.h"

class CScreenSaverWnd : public CWnd {
public:
    // The object under construction becomes the current saver object; the
    // destructor clears it. One static object per program.
    CScreenSaverWnd();
    ~CScreenSaverWnd() override;
    static CScreenSaverWnd *Current();

    // ---- Hooks for the saver proper. All four do nothing here. ----
    // Paints the window (WM_PAINT, with the paint context). The background is
    // never erased, so what is not painted keeps the pixels below.
    virtual void OnDraw(CDC *dc);
    // Starts the saver; called during WM_CREATE right after ReadSettings().
    // Returning from it lets creation complete (the window then shows).
    virtual void OnSaverStart();
    // Stores the settings (the configuration dialog's OK).
    virtual void WriteSettings();
    // Reads the settings (window creation, configuration dialog start).
    virtual void ReadSettings();

    // Passes everything to the class library (message map, then DefWindowProc).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The default processing filter: this base hands every message to the
    // library's DefScreenSaverProc (closing rules, cursor hiding, and the
    // system default, which destroys the window on WM_CLOSE). A derived saver
    // overrides it to keep messages away from those rules and calls this
    // version for what it passes on; a WM_CLOSE handler that wants the window
    // closed calls Default(), which arrives here too.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ScreenSaverProc's work: binds the object to the window on its first
    // message (setting up the class library for the module), dispatches, and
    // unbinds after WM_NCDESTROY.
    LRESULT RouteLibraryMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    void OnPaint();

    DECLARE_MESSAGE_MAP()
};
