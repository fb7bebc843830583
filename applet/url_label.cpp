/*
 * Paints a static's text as an underlined blue 8-point Arial link, and holds the replaceable
 * function that opens links. CurrentOpenLink answers the function set by SetOpenLinkForTest, or
 * ShellExecuteW when none is set.
 */
#include "url_label.h"
#include <shellapi.h>

namespace {
OpenLinkFn g_openLink = nullptr;
}

void SetOpenLinkForTest(OpenLinkFn open)
{
    g_openLink = open;
}

OpenLinkFn CurrentOpenLink()
{
    return g_openLink ? g_openLink : &::ShellExecuteW;
}

const MessageMapEntry CUrlLabel::messageEntries[] = {
    MapMessage(WM_PAINT, Handler<&CUrlLabel::OnPaint>),
};
IMPLEMENT_MESSAGE_MAP(CUrlLabel, CStatic)

void CUrlLabel::OnPaint()
{
    ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(::LoadCursorA(nullptr, IDC_HAND)));
    CPaintDC dc(this);
    dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    dc.SetMapMode(MM_TEXT);
    // COLORREF is 0x00BBGGRR, so 0xFF0000 is pure blue.
    dc.SetTextColor(0xFF0000);
    // A negative height asks for character height: at 96 dpi, -MulDiv(8, 96, 72) = -11 pixels.
    int height = -::MulDiv(8, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    HFONT font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                               CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial");
    HGDIOBJ old = dc.SelectObject(font);
    RECT client;
    GetClientRect(&client);
    std::wstring text = GetWindowText();
    ::DrawTextW(dc, text.c_str(), -1, &client, DT_LEFT | DT_TOP);
    // The old font goes back before the created one is deleted, so the device context does not
    // hold the deleted font.
    dc.SelectObject(old);
    ::DeleteObject(font);
}
