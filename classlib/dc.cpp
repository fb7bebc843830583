/*
 * Ties device-context acquisition to object lifetime: CPaintDC pairs BeginPaint with EndPaint, and
 * CClientDC pairs GetDC with ReleaseDC.
 */
#include "dc.h"
#include "wnd.h"

void CDC::FillSolidRect(const RECT &rect, COLORREF color)
{
    // An opaque ExtTextOut with no text paints the rectangle in the background colour, which is
    // restored afterwards.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

CPaintDC::CPaintDC(CWnd *window) : m_hWnd(window->m_hWnd)
{
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd *window) : m_hWnd(window->m_hWnd)
{
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, m_hDC);
}
