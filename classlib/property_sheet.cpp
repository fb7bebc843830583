/*
 * Builds Win32 property sheets from CPropertyPage objects. Each page's PROPSHEETPAGEW record
 * carries its object pointer, so StaticPageProc binds the object when the page window gets
 * WM_INITDIALOG. OnNotifyMessage then turns the sheet's PSN_ notifications into virtual calls.
 * DoModal copies the page records into one array, points the header at it and runs PropertySheetW.
 * The sheet callback then subclasses the sheet window through the thread-local g_opening, which is
 * set just before that call. AddPage and SetActivePage act on the live window once it exists, and
 * otherwise only on the stored list and start index.
 */
#include "property_sheet.h"
#include "app.h"

namespace {
// The sheet whose window PropertySheetW is creating on this thread: the
// sheet callback carries no parameter of its own.
thread_local CPropertySheet *g_opening = nullptr;
}  // namespace

const MessageMapEntry CPropertyPage::messageEntries[] = {
    MapMessage(WM_NOTIFY, Handler<&CPropertyPage::OnNotifyMessage>),
};
IMPLEMENT_MESSAGE_MAP(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId)
{
    m_psp = {};
    m_psp.dwSize = sizeof(m_psp);
    // PSP_HASHELP enables the sheet's Help button while this page is shown; its PSN_HELP is
    // forwarded to the sheet below.
    m_psp.dwFlags = PSP_HASHELP;
    m_psp.hInstance = AfxGetResourceHandle();
    m_psp.pszTemplate = MAKEINTRESOURCEW(templateId);
    m_psp.pfnDlgProc = &CPropertyPage::StaticPageProc;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
}

INT_PTR CALLBACK CPropertyPage::StaticPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CPropertyPage *page = static_cast<CPropertyPage *>(FromHandlePermanent(hwnd));
    if (!page && message == WM_INITDIALOG) {
        // Here lParam points to the page's PROPSHEETPAGEW record, whose own lParam is the object
        // pointer set in the constructor. Resetting m_firstSetActive makes the first OnSetActive
        // skip reloading the controls that OnInitDialog has just filled.
        page = reinterpret_cast<CPropertyPage *>(reinterpret_cast<const PROPSHEETPAGEW *>(lParam)->lParam);
        page->m_firstSetActive = true;
        page->Bind(hwnd);
        page->OnBound();
    }
    if (!page)
        return FALSE;
    return page->DialogProc(message, wParam, lParam);
}

LRESULT CPropertyPage::OnNotifyMessage(WPARAM, LPARAM lParam)
{
    const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
    // Only the sheet's notifications; a control's go to the derived map.
    if (header->hwndFrom != GetSheetWindow())
        return Default();
    switch (header->code) {
    case PSN_SETACTIVE:
        // For PSN_SETACTIVE, 0 accepts the activation and -1 refuses it.
        return OnSetActive() ? 0 : -1;
    case PSN_KILLACTIVE:
        // For PSN_KILLACTIVE, TRUE keeps the page, so a failed validation (FALSE) is inverted to
        // TRUE.
        return OnKillActive() ? FALSE : TRUE;
    case PSN_APPLY:
        return OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
    case PSN_RESET:
        OnReset();
        return 0;
    case PSN_QUERYCANCEL:
        // TRUE here blocks the cancel, so the virtual's answer is inverted.
        return OnQueryCancel() ? FALSE : TRUE;
    case PSN_HELP:
        ::SendMessageW(GetSheetWindow(), WM_COMMAND, ID_HELP, 0);
        return 0;
    default:
        return Default();
    }
}

BOOL CPropertyPage::OnSetActive()
{
    // OnInitDialog has just filled the controls on the first activation.
    if (m_firstSetActive)
        m_firstSetActive = false;
    else
        UpdateData(false);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(true) ? TRUE : FALSE;
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::SetModified(bool changed)
{
    // A page that has not been shown has no window, and so no sheet to notify.
    HWND sheet = GetSheetWindow();
    if (!sheet)
        return;
    ::SendMessageW(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

CPropertySheet::CPropertySheet(const std::wstring &caption, HWND parent, UINT selectPage)
    : m_caption(caption), m_parent(parent)
{
    m_psh = {};
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_HASHELP;
    m_psh.nStartPage = selectPage;
}

CPropertySheet::~CPropertySheet()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

int CPropertySheet::GetPageIndex(const CPropertyPage *page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] == page)
            return static_cast<int>(i);
    }
    return -1;
}

bool CPropertySheet::AddPage(CPropertyPage *page)
{
    // On an open sheet the page must be created and added now. A handle the sheet refuses is
    // destroyed and the page is not recorded, which keeps m_pages in step with the pages shown.
    if (m_hWnd) {
        HPROPSHEETPAGE handle = ::CreatePropertySheetPageW(&page->m_psp);
        if (!handle)
            return false;
        if (!::SendMessageW(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle))) {
            ::DestroyPropertySheetPage(handle);
            return false;
        }
    }
    m_pages.push_back(page);
    return true;
}

CPropertyPage *CPropertySheet::GetActivePage() const
{
    // Before the sheet opens, the stored start index names the active page. An index out of range
    // falls back to page 0: for example, nStartPage 5 with 3 pages gives page 0.
    if (!m_hWnd)
        return m_pages.empty() ? nullptr : m_pages[m_psh.nStartPage < m_pages.size() ? m_psh.nStartPage : 0];
    HWND current = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    // Gives nullptr when the current page window is not bound to an object.
    return static_cast<CPropertyPage *>(FromHandlePermanent(current));
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return static_cast<BOOL>(::SendMessageW(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int CALLBACK CPropertySheet::SheetCallback(HWND hwnd, UINT message, LPARAM)
{
    // g_opening is cleared on first use, so only the sheet that DoModal opened is subclassed.
    if (message == PSCB_INITIALIZED && g_opening) {
        CPropertySheet *sheet = g_opening;
        g_opening = nullptr;
        sheet->SubclassWindow(hwnd);
        sheet->OnInitDialog();
    }
    return 0;
}

INT_PTR CPropertySheet::DoModal()
{
    // These are copies of each page's record in page order. The vector must live until
    // PropertySheetW returns, because the header reads the array through ppsp.
    std::vector<PROPSHEETPAGEW> records;
    for (CPropertyPage *page : m_pages)
        records.push_back(page->m_psp);
    m_psh.hwndParent = m_parent;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_caption.c_str();
    m_psh.nPages = static_cast<UINT>(records.size());
    m_psh.ppsp = records.data();
    m_psh.pfnCallback = &CPropertySheet::SheetCallback;
    // This is the same fallback as GetActivePage: a start index out of range opens page 0.
    if (m_psh.nStartPage >= m_psh.nPages)
        m_psh.nStartPage = 0;
    g_opening = this;
    INT_PTR result = ::PropertySheetW(&m_psh);
    g_opening = nullptr;
    // A positive PropertySheetW result maps to IDOK, and 0 or -1 map to IDCANCEL.
    return result > 0 ? IDOK : IDCANCEL;
}
