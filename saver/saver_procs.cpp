// The three functions the screen-saver library asks of the program, and the
// program's one saver object and one dialog object. Both exist in every mode:
// the dialog edits the settings record of the saver object.
#include "MfcSaver.h"
#include "MfcSaverDlg.h"
#include "screen_saver.h"

namespace {
CMfcSaver g_saver;
CMfcSaverDlg g_dialog;
}  // namespace

extern "C" LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CScreenSaverWnd *saver = CScreenSaverWnd::Current();
    if (!saver)
        return 0;
    return saver->RouteLibraryMessage(window, message, wParam, lParam);
}

extern "C" BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    CScreenSaverDlg *object = CScreenSaverDlg::Current();
    if (!object)
        return FALSE;
    return object->RouteLibraryMessage(dialog, message, wParam, lParam);
}

extern "C" BOOL WINAPI RegisterDialogClasses(HINSTANCE)
{
    return TRUE;
}
