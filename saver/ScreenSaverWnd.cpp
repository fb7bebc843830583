/*
 * Binds the screen-saver library's window to the one CScreenSaverWnd object. On the first message,
 * RouteLibraryMessage starts the class library for the module and attaches the handle; it sends
 * every message through the map and ends the class library after WM_NCDESTROY. At creation the
 * default handling runs first, then ReadSettings, then OnSaverStart. Painting goes to OnDraw, and
 * the background is never erased.
 */
#include "ScreenSaverWnd.h"

#include "screen_saver.h"

namespace {
CScreenSaverWnd *g_saver = nullptr;
}

// WM_PALETTECHANGED and WM_QUERYNEWPALETTE are not listed: they get the default processing.
const MessageMapEntry CScreenSaverWnd::messageEntries[] = {
    MapMessage(WM_CREATE, Handler<&CScreenSaverWnd::OnCreate>),
    MapMessage(WM_ERASEBKGND, Handler<&CScreenSaverWnd::OnEraseBkgnd>),
    MapMessage(WM_PAINT, Handler<&CScreenSaverWnd::OnPaint>),
};
// Messages not listed here reach DefWindowProc and from there DefScreenSaverProc.
IMPLEMENT_MESSAGE_MAP(CScreenSaverWnd, CWnd)

CScreenSaverWnd::CScreenSaverWnd() { g_saver = this; }

CScreenSaverWnd::~CScreenSaverWnd()
{
    if (g_saver == this)
        g_saver = nullptr;
}

CScreenSaverWnd *CScreenSaverWnd::Current() { return g_saver; }

void CScreenSaverWnd::OnDraw(CDC *) {}
void CScreenSaverWnd::OnSaverStart() {}
void CScreenSaverWnd::WriteSettings() {}
void CScreenSaverWnd::ReadSettings() {}

LRESULT CScreenSaverWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CScreenSaverWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefScreenSaverProc(m_hWnd, message, wParam, lParam);
}

LRESULT CScreenSaverWnd::RouteLibraryMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd) {
        // The instance handle comes from the window, because the library created it. Each bind
        // runs AfxWinInit once, matched by AfxWinTerm after WM_NCDESTROY.
        AfxWinInit(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr,
                   const_cast<LPWSTR>(L""), 1);
        Attach(window);
    }
    LRESULT result = AfxCallWndProc(this, window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        AfxWinTerm();
    return result;
}

LRESULT CScreenSaverWnd::OnCreate(WPARAM, LPARAM)
{
    // Default runs the screen-saver default for WM_CREATE. If that returns -1, creation fails and
    // neither hook is called.
    if (Default() == -1)
        return -1;
    ReadSettings();
    OnSaverStart();
    return 0;
}

// TRUE reports the background as handled, so the pixels below stay until OnDraw paints over them.
LRESULT CScreenSaverWnd::OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }

void CScreenSaverWnd::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}
