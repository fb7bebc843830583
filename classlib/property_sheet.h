// CPropertySheet and CPropertyPage over the Win32 property sheet. Pages get
// their windows lazily, when first shown; the sheet does not own the page
// objects (the applet's sheet holds them as members).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <string>
#include <vector>
#include "dialog.h"

// Command ids of the sheet's Apply button and of the help command that a
// page's PSN_HELP sends to the sheet.
constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr UINT ID_HELP = 0xE146;

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId);

    // Base: fields into controls (after the first activation); TRUE accepts.
    virtual BOOL OnSetActive();
    // Base: controls into fields; FALSE keeps the page (validation failed).
    virtual BOOL OnKillActive();
    // Base: TRUE (the changes are accepted).
    virtual BOOL OnApply();
    // Base: nothing (the sheet was cancelled).
    virtual void OnReset() {}
    // Base: TRUE (cancelling is allowed).
    virtual BOOL OnQueryCancel() { return TRUE; }
    // A page in a sheet ends nothing itself.
    void OnOK() override {}
    void OnCancel() override {}

    // Enables or disables the sheet's Apply button for this page. Nothing
    // happens for a page that has no window yet.
    void SetModified(bool changed = true);

    // The page's window exists (it has been shown at least once).
    bool IsCreated() const { return m_hWnd != nullptr; }
    HWND GetSheetWindow() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }

    // The record Win32 creates the page from (lParam = this object).
    PROPSHEETPAGEW m_psp;

    static INT_PTR CALLBACK StaticPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT OnNotifyMessage(WPARAM wParam, LPARAM lParam);
    bool m_firstSetActive = true;

    DECLARE_MESSAGE_MAP()
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(const std::wstring &caption, HWND parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // Adds a page; on an open sheet the page appears at once. False when the
    // open sheet refused it: then it is neither shown nor counted.
    bool AddPage(CPropertyPage *page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage *GetPage(int index) const { return m_pages[static_cast<size_t>(index)]; }
    int GetPageIndex(const CPropertyPage *page) const;
    CPropertyPage *GetActivePage() const;
    BOOL SetActivePage(int index);

    // Runs the sheet modally: IDOK when it ended with OK, else IDCANCEL.
    INT_PTR DoModal();
    // Called once the sheet window exists and is bound to the object.
    virtual BOOL OnInitDialog() { return TRUE; }

    PROPSHEETHEADERW m_psh;
    std::wstring m_caption;

private:
    static int CALLBACK SheetCallback(HWND hwnd, UINT message, LPARAM lParam);
    std::vector<CPropertyPage *> m_pages;
    HWND m_parent;
};
