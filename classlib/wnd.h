// CWnd: an object bound to its HWND. Windows we create or subclass run
// through StaticWindowProc -> virtual WindowProc -> message map ->
// virtual DefWindowProc. The handle map is a table of the module's own
// (each DLL and EXE has its own, as each routes its own windows): it is read
// on every message, and reading a window property is a request to Wine's
// server each time.
#pragma once
#include <windows.h>
#include <string>
#include "message_map.h"

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd &) = delete;
    CWnd &operator=(const CWnd &) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object bound to `hwnd` by Attach/SubclassWindow/creation; nullptr if none.
    static CWnd *FromHandlePermanent(HWND hwnd);

    // Binds the object to a window without taking over its window procedure.
    bool Attach(HWND hwnd);
    HWND Detach();
    // Binds and routes the window's messages through this object.
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(UINT id, HWND parent);
    HWND UnsubclassWindow();

    // Creates a window of a registered class routed through this object.
    bool CreateEx(DWORD exStyle, const wchar_t *className, const wchar_t *title, DWORD style, const RECT &rect,
                  HWND parent, UINT idOrMenu);
    BOOL DestroyWindow();

    // Entry of every message: the message map, then DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What a message gets when no handler took it: the subclassed window's
    // own procedure, or the system default.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after WM_NCDESTROY, once the object is unbound.
    virtual void PostNcDestroy() {}

    // The default handling of the message being dispatched (for handlers
    // that add to it rather than replace it).
    LRESULT Default();

    // The map the dispatcher searches; DECLARE_MESSAGE_MAP overrides it.
    static const MessageMap messageMap;
    virtual const MessageMap *GetMessageMap() const { return &messageMap; }
    // Runs the handler of the first matching entry; false if there is none.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);

    // The handful of window calls the applet and the saver use.
    HWND GetDlgItem(UINT id) const { return ::GetDlgItem(m_hWnd, id); }
    void SetDlgItemText(UINT id, const std::wstring &text) { ::SetDlgItemTextW(m_hWnd, id, text.c_str()); }
    std::wstring GetDlgItemText(UINT id) const;
    void SetWindowText(const std::wstring &text) { ::SetWindowTextW(m_hWnd, text.c_str()); }
    std::wstring GetWindowText() const;
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL ShowWindow(int show) { return ::ShowWindow(m_hWnd, show); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void GetClientRect(RECT *rect) const { ::GetClientRect(m_hWnd, rect); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }

    static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Binds without touching the window procedure; the caller routes messages.
    void Bind(HWND hwnd);
    // Unbinds after the last message (restores a subclassed procedure).
    void Unbind();
    // Runs WindowProc with the message recorded for Default().
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC m_prevProc = nullptr;  // the procedure we replaced, if we subclassed

private:
    friend LRESULT AfxCallWndProc(CWnd *object, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    struct Current {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    Current m_current = {};
};

// The window-procedure call for an object bound to `hwnd` (for window
// procedures that a framework owns, e.g. the screen saver's): dispatches
// through WindowProc and, after WM_NCDESTROY, unbinds the object and calls
// PostNcDestroy.
LRESULT AfxCallWndProc(CWnd *object, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
