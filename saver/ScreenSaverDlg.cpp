/*
 * Ties the configuration dialog that the screen-saver library runs to the one CScreenSaverDlg
 * object. Constructing the object makes it the current dialog. RouteLibraryMessage attaches it to
 * the dialog handle on the first message, sends WM_INITDIALOG to the most derived OnInitDialog,
 * and hands every other message to the class library's dispatch. OnInitDialog has the current
 * saver object read its settings first, so the later exchange loads fresh values into the
 * controls, and it puts the program's file version into the title.
 */
#include "ScreenSaverDlg.h"

#include <cwchar>
#include <vector>

#include "ScreenSaverWnd.h"
#include "screen_saver.h"

namespace {

// Set by each constructor; a destructor clears it only if it still names that object, so
// destroying an older object leaves a newer one current.
CScreenSaverDlg *g_dialog = nullptr;

// The fixed version block of the running program; false if any step fails.
bool ProgramFileVersion(VS_FIXEDFILEINFO *version)
{
    wchar_t path[260] = L"";
    if (!GetModuleFileNameW(nullptr, path, 260))
        return false;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (!size)
        return false;
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoW(path, 0, size, info.data()))
        return false;
    void *block = nullptr;
    UINT length = 0;
    // The length check makes sure the returned block is large enough before it is copied as a
    // whole VS_FIXEDFILEINFO.
    if (!VerQueryValueW(info.data(), L"\\", &block, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    *version = *static_cast<VS_FIXEDFILEINFO *>(block);
    return true;
}

}  // namespace

std::wstring SaverVersionTitle(DWORD fileVersionMS)
{
    wchar_t title[80];
    // %02u pads to two digits, so 0x00010005 gives "Version 01.05"; a part above 99 prints in
    // full.
    swprintf(title, 80, L"%ls Version %02u.%02u", L"Backlight Saver", static_cast<unsigned>(HIWORD(fileVersionMS)),
             static_cast<unsigned>(LOWORD(fileVersionMS)));
    return title;
}

CScreenSaverDlg::CScreenSaverDlg() : CDialog(DLG_SCRNSAVECONFIGURE) { g_dialog = this; }

CScreenSaverDlg::~CScreenSaverDlg()
{
    if (g_dialog == this)
        g_dialog = nullptr;
}

CScreenSaverDlg *CScreenSaverDlg::Current() { return g_dialog; }

LRESULT CScreenSaverDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CDialog::WindowProc(message, wParam, lParam);
}

LRESULT CScreenSaverDlg::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

BOOL CScreenSaverDlg::OnInitDialog()
{
    // This must come before CDialog::OnInitDialog, whose load-direction exchange copies the
    // saver's settings into the controls. With no saver object, the dialog still opens.
    if (CScreenSaverWnd *saver = CScreenSaverWnd::Current())
        saver->ReadSettings();
    VS_FIXEDFILEINFO version;
    // If the version cannot be read, the template's own title stays.
    if (ProgramFileVersion(&version))
        SetWindowText(SaverVersionTitle(version.dwFileVersionMS));
    return CDialog::OnInitDialog();
}

BOOL CScreenSaverDlg::RouteLibraryMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        Attach(dialog);
    if (message == WM_INITDIALOG) {
        // Going through the permanent object reaches the derived dialog's OnInitDialog. With no
        // object, TRUE lets the dialog manager set the default focus.
        CDialog *object = dynamic_cast<CDialog *>(FromHandlePermanent(dialog));
        return object ? object->OnInitDialog() : TRUE;
    }
    // The class library unbinds the object after WM_NCDESTROY.
    return static_cast<BOOL>(AfxCallWndProc(this, dialog, message, wParam, lParam));
}
