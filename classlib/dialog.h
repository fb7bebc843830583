// CDialog: a modal dialog from a template, bound to its object through the
// dialog's creation parameter. Handlers report "not handled" by reaching
// DefWindowProc, which lets the dialog manager do its default.
#pragma once
#include "wnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, HWND parent = nullptr) : m_nIDTemplate(templateId), m_parent(parent) {}

    // Runs the dialog; the value given to EndDialog, or -1 if it could not be created.
    INT_PTR DoModal();
    void EndDialog(int result) { ::EndDialog(m_hWnd, result); }

    // Base: fills the controls from the fields; TRUE gives the focus to the first control.
    virtual BOOL OnInitDialog();
    // Base: fields from the controls, then the dialog ends with IDOK (stays if validation failed).
    virtual void OnOK();
    // Base: ends with IDCANCEL.
    virtual void OnCancel();

    // Moves data between fields and controls (save: controls into fields).
    // False when a validation stopped the transfer.
    bool UpdateData(bool saveAndValidate = true);
    virtual void DoDataExchange(CDataExchange &dx) { (void)dx; }

    // A dialog procedure reports unhandled messages as FALSE; this records that.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The procedure of dialogs run by DoModal (creation parameter = object).
    static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nIDTemplate;

protected:
    // Dispatches one message for a bound dialog and turns the result into a
    // dialog procedure's answer.
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called once the object is bound, before OnInitDialog.
    virtual void OnBound() {}

    HWND m_parent;

private:
    LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);
    void OnOKCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }
    bool m_unhandled = false;

    DECLARE_MESSAGE_MAP()
};
