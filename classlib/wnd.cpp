/*
 * Binds CWnd objects to HWNDs and routes window messages through them. A process-wide table
 * guarded by a critical section maps each bound handle to its object: Bind adds entries (Attach
 * and SubclassWindow go through it), and Detach removes them. StaticWindowProc looks the object up
 * and calls AfxCallWndProc. That dispatches through WindowProc to the message map, falls back to
 * DefWindowProc, and unbinds the object after WM_NCDESTROY. CreateEx uses a thread-local pointer
 * and a CBT hook so that the new window is subclassed before its first message.
 */
#include "wnd.h"
#include "app.h"
#include <cwchar>
#include <unordered_map>

namespace {
// Which object each bound window has, for every thread of the process.
class BoundObjects {
public:
    BoundObjects() { ::InitializeCriticalSection(&lock_); }
    BoundObjects(const BoundObjects &) = delete;
    BoundObjects &operator=(const BoundObjects &) = delete;

    CWnd *Find(HWND hwnd)
    {
        ::EnterCriticalSection(&lock_);
        auto found = objects_.find(hwnd);
        CWnd *object = found == objects_.end() ? nullptr : found->second;
        ::LeaveCriticalSection(&lock_);
        return object;
    }
    void Set(HWND hwnd, CWnd *object)
    {
        ::EnterCriticalSection(&lock_);
        objects_[hwnd] = object;
        ::LeaveCriticalSection(&lock_);
    }
    void Remove(HWND hwnd)
    {
        ::EnterCriticalSection(&lock_);
        objects_.erase(hwnd);
        ::LeaveCriticalSection(&lock_);
    }

private:
    CRITICAL_SECTION lock_;
    std::unordered_map<HWND, CWnd *> objects_;
};

// Never destroyed: objects of static storage unbind while the module's
// statics are torn down, in no order this table could rely on.
BoundObjects &Bound()
{
    static BoundObjects *objects = new BoundObjects;
    return *objects;
}
}  // namespace

// The root map is empty and has no base, so it ends every FindMessageEntry walk.
const MessageMap CWnd::messageMap = {nullptr, 0, nullptr};

bool EntryMatches(const MessageMapEntry &entry, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (entry.message != message)
        return false;
    // For other messages, and for WM_NOTIFY with a null lParam, id and code stay kAnyId, so
    // entries made by MapMessage match on the message alone.
    UINT id = kAnyId, code = kAnyId;
    if (message == WM_COMMAND) {
        // WM_COMMAND packs the control id in the low word and the notification code in the high
        // word. For example, wParam 0x00000001 gives id 1 (IDOK) and code 0 (BN_CLICKED).
        id = LOWORD(wParam);
        code = HIWORD(wParam);
    } else if (message == WM_NOTIFY && lParam) {
        const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
        id = static_cast<UINT>(header->idFrom);
        code = header->code;
    }
    return (entry.id == kAnyId || entry.id == id) && (entry.code == kAnyId || entry.code == code);
}

const MessageMapEntry *FindMessageEntry(const MessageMap *map, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Derived tables are searched first, so a derived entry overrides a base entry for the same
    // message; within one table the first match wins.
    for (; map; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            if (EntryMatches(map->entries[i], message, wParam, lParam))
                return &map->entries[i];
        }
    }
    return nullptr;
}

CWnd::~CWnd()
{
    // A window that outlives its object must not call into freed memory.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        if (m_prevProc)
            UnsubclassWindow();
        else
            Detach();
    }
}

CWnd *CWnd::FromHandlePermanent(HWND hwnd)
{
    return hwnd ? Bound().Find(hwnd) : nullptr;
}

void CWnd::Bind(HWND hwnd)
{
    m_hWnd = hwnd;
    Bound().Set(hwnd, this);
}

bool CWnd::Attach(HWND hwnd)
{
    // Attach refuses a null handle, an object that is already bound, and a handle that is already
    // in the table.
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return false;
    Bind(hwnd);
    return true;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd)
        Bound().Remove(hwnd);
    m_hWnd = nullptr;
    return hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return false;
    // Binding first means StaticWindowProc finds the object from the first routed message. The
    // replaced procedure is kept for DefWindowProc and UnsubclassWindow.
    m_prevProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StaticWindowProc)));
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, HWND parent)
{
    HWND control = ::GetDlgItem(parent, id);
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    // The original procedure is restored before the table entry is removed, so later messages
    // bypass StaticWindowProc entirely.
    if (m_hWnd && m_prevProc)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_prevProc));
    m_prevProc = nullptr;
    return Detach();
}

void CWnd::Unbind()
{
    if (m_prevProc)
        UnsubclassWindow();
    else
        Detach();
}

namespace {
// The object whose window CreateEx is creating on this thread.
thread_local CWnd *g_creating = nullptr;

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    // HCBT_CREATEWND arrives before the window gets any message. g_creating is cleared at once, so
    // windows created during this window's creation are not bound to the same object.
    if (code == HCBT_CREATEWND && g_creating) {
        CWnd *object = g_creating;
        g_creating = nullptr;
        object->SubclassWindow(reinterpret_cast<HWND>(wParam));
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

bool CWnd::CreateEx(DWORD exStyle, const wchar_t *className, const wchar_t *title, DWORD style, const RECT &rect,
                    HWND parent, UINT idOrMenu)
{
    if (m_hWnd)
        return false;
    // The class may have any procedure: a creation hook subclasses the new
    // window before its first message.
    g_creating = this;
    // The hook is installed for this thread only, so only windows created here are seen.
    HHOOK hook = ::SetWindowsHookExW(WH_CBT, &CreationHook, nullptr, ::GetCurrentThreadId());
    HWND hwnd = ::CreateWindowExW(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(idOrMenu)),
                                  AfxGetInstanceHandle(), nullptr);
    // g_creating is cleared even if the hook never fired, so a later window on this thread is not
    // captured.
    g_creating = nullptr;
    if (hook)
        ::UnhookWindowsHookEx(hook);
    // Success also requires that the hook bound this object to the new window. Without the hook,
    // m_hWnd stays null and the result is false.
    return hwnd != nullptr && m_hWnd == hwnd;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd *object = FromHandlePermanent(hwnd);
    if (!object)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return AfxCallWndProc(object, hwnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd *object, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = object->Dispatch(message, wParam, lParam);
    // The handle check skips unbinding when a handler has already detached the object or bound it
    // elsewhere.
    if (message == WM_NCDESTROY && object->m_hWnd == hwnd) {
        object->Unbind();
        object->PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is saved and restored so that Default() inside a nested message sees the inner
    // message, and afterwards sees the outer one again.
    Current saved = m_current;
    m_current = {message, wParam, lParam};
    LRESULT result = WindowProc(message, wParam, lParam);
    m_current = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    return DefWindowProc(message, wParam, lParam);
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const MessageMapEntry *entry = FindMessageEntry(GetMessageMap(), message, wParam, lParam);
    if (!entry)
        return false;
    *result = entry->handler(this, message, wParam, lParam);
    return true;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window gets its original procedure. CDialog overrides this method to mark the
    // message unhandled instead.
    if (m_prevProc)
        return ::CallWindowProcW(m_prevProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Uses the message recorded by Dispatch, so it is meant to be called from inside a handler.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

std::wstring CWnd::GetDlgItemText(UINT id) const
{
    HWND control = GetDlgItem(id);
    // The control's text length sizes the buffer, plus one slot for the terminator. A missing
    // control gives length 0 and so an empty string.
    int length = control ? ::GetWindowTextLengthW(control) : 0;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetDlgItemTextW(m_hWnd, id, &text[0], length + 1);
    // The string is trimmed to the copied text, which can be shorter than the reported length.
    text.resize(wcslen(text.c_str()));
    return text;
}

std::wstring CWnd::GetWindowText() const
{
    int length = ::GetWindowTextLengthW(m_hWnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(m_hWnd, &text[0], length + 1);
    text.resize(wcslen(text.c_str()));
    return text;
}
