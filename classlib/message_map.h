// Message maps: a static const table per class of {message, id, code,
// handler}, searched by one dispatcher (CWnd::OnWndMsg) from the most
// derived class to its bases.
#pragma once
#include <windows.h>
#include <cstddef>
#include <type_traits>

class CWnd;

// Matches any control id or notification code.
constexpr UINT kAnyId = 0xFFFFFFFFu;

// Every handler is called through this uniform shape.
using MessageThunk = LRESULT (*)(CWnd *self, UINT message, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry {
    UINT message;  // WM_COMMAND, WM_NOTIFY or any other message
    UINT id;       // control id for WM_COMMAND/WM_NOTIFY, else kAnyId
    UINT code;     // notification code for WM_COMMAND/WM_NOTIFY, else kAnyId
    MessageThunk handler;
};

struct MessageMap {
    const MessageMapEntry *entries;
    std::size_t count;
    const MessageMap *base;  // nullptr at the root
};

namespace classlib_detail {
template <class T> struct MemberClass;
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
}  // namespace classlib_detail

// Handler<&CMyPage::OnTest> turns a member function into a table entry's
// handler. Accepted shapes:
//   void F()                         command, notification or message without arguments
//   void F(UINT)                     the control id (WM_COMMAND, WM_NOTIFY) or wParam (e.g. WM_TIMER)
//   LRESULT F(WPARAM, LPARAM)        the raw message; the result is returned
template <auto F> LRESULT Handler(CWnd *self, UINT message, WPARAM wParam, LPARAM lParam)
{
    using C = typename classlib_detail::MemberClass<decltype(F)>::type;
    C *object = static_cast<C *>(self);
    if constexpr (std::is_invocable_v<decltype(F), C *, WPARAM, LPARAM>) {
        (void)message;
        return static_cast<LRESULT>((object->*F)(wParam, lParam));
    } else if constexpr (std::is_invocable_v<decltype(F), C *, UINT>) {
        UINT id = static_cast<UINT>(wParam);
        if (message == WM_COMMAND)
            id = LOWORD(wParam);
        else if (message == WM_NOTIFY)
            id = static_cast<UINT>(reinterpret_cast<const NMHDR *>(lParam)->idFrom);
        (object->*F)(id);
        return 0;
    } else {
        (void)message;
        (void)wParam;
        (void)lParam;
        (object->*F)();
        return 0;
    }
}

// Entry makers for the tables.
constexpr MessageMapEntry MapMessage(UINT message, MessageThunk handler)
{
    return {message, kAnyId, kAnyId, handler};
}
constexpr MessageMapEntry MapCommand(UINT id, UINT code, MessageThunk handler)
{
    return {WM_COMMAND, id, code, handler};
}
constexpr MessageMapEntry MapNotify(UINT id, UINT code, MessageThunk handler)
{
    return {WM_NOTIFY, id, code, handler};
}

// True when `entry` takes this message (the wParam/lParam of WM_COMMAND and
// WM_NOTIFY name the control and the code).
bool EntryMatches(const MessageMapEntry &entry, UINT message, WPARAM wParam, LPARAM lParam);

// Finds the first entry for a message, most derived class first; nullptr if none.
const MessageMapEntry *FindMessageEntry(const MessageMap *map, UINT message, WPARAM wParam, LPARAM lParam);

// In the class:    DECLARE_MESSAGE_MAP()
// In the .cpp:     const MessageMapEntry CMyPage::messageEntries[] = { MapCommand(...), ... };
//                  IMPLEMENT_MESSAGE_MAP(CMyPage, CPropertyPage)
#define DECLARE_MESSAGE_MAP()                                                 \
public:                                                                       \
    static const MessageMapEntry messageEntries[];                            \
    static const MessageMap messageMap;                                       \
    const MessageMap *GetMessageMap() const override { return &messageMap; } \
                                                                              \
private:

#define IMPLEMENT_MESSAGE_MAP(Class, Base)                                                         \
    const MessageMap Class::messageMap = {Class::messageEntries,                                   \
                                          sizeof(Class::messageEntries) / sizeof(MessageMapEntry), \
                                          &Base::messageMap};
