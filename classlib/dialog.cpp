/*
 * Runs CDialog objects as modal dialogs. DoModal passes the object as the creation parameter,
 * StaticDialogProc binds it on WM_INITDIALOG, and DialogProc dispatches each later message through
 * the message map. A handler that falls through to DefWindowProc sets m_unhandled, which
 * DialogProc turns into FALSE so the dialog manager applies its default. The map routes the OK and
 * Cancel buttons to OnOK and OnCancel, and UpdateData moves data through DoDataExchange.
 */
#include "dialog.h"
#include "app.h"
#include "data_exchange.h"

const MessageMapEntry CDialog::messageEntries[] = {
    MapMessage(WM_INITDIALOG, Handler<&CDialog::OnInitDialogMessage>),
    MapCommand(IDOK, BN_CLICKED, Handler<&CDialog::OnOKCommand>),
    MapCommand(IDCANCEL, BN_CLICKED, Handler<&CDialog::OnCancelCommand>),
};
IMPLEMENT_MESSAGE_MAP(CDialog, CWnd)

INT_PTR CDialog::DoModal()
{
    return ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), m_parent,
                             &CDialog::StaticDialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CDialog::StaticDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog *dialog = static_cast<CDialog *>(FromHandlePermanent(hwnd));
    // Messages that arrive before WM_INITDIALOG find no bound object. WM_INITDIALOG's lParam
    // carries the pointer that DoModal passed.
    if (!dialog && message == WM_INITDIALOG) {
        dialog = reinterpret_cast<CDialog *>(lParam);
        dialog->Bind(hwnd);
        dialog->OnBound();
    }
    if (!dialog)
        return FALSE;  // the few messages before WM_INITDIALOG
    return dialog->DialogProc(message, wParam, lParam);
}

INT_PTR CDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = m_hWnd;
    // The flag is saved and restored so that a message sent while a handler runs does not
    // overwrite the outer message's flag.
    bool savedUnhandled = m_unhandled;
    m_unhandled = false;
    LRESULT result = Dispatch(message, wParam, lParam);
    bool unhandled = m_unhandled;
    m_unhandled = savedUnhandled;
    // Unbinding after the last message keeps the table from mapping a dead handle to this object.
    if (message == WM_NCDESTROY) {
        Unbind();
        PostNcDestroy();
        return FALSE;
    }
    if (unhandled)
        return FALSE;
    switch (message) {
    // These answer through the procedure's result itself.
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return static_cast<INT_PTR>(result);
    // Other messages return their result through DWLP_MSGRESULT, and TRUE tells the dialog manager
    // the message was handled.
    default:
        ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
}

LRESULT CDialog::DefWindowProc(UINT, WPARAM, LPARAM)
{
    m_unhandled = true;
    return 0;
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}
