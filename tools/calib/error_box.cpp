#include "error_box.h"
#include "orvenda_ids.h"

namespace {

BOOL CALLBACK PressOkOfBox(HWND window, LPARAM)
{
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    if (lstrcmpW(className, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return FALSE;
}

// A thread timer: the box's own message loop calls it while the box is up.
void CALLBACK CloseBoxAfterLimit(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), PressOkOfBox, 0);
}

}  // namespace

void ShowError(UINT textId, HWND owner, UINT closeAfterMs)
{
    // Room for the whole caption: it is longer than 40 characters and
    // would otherwise lose its last letters.
    wchar_t text[101] = L"";
    wchar_t caption[64] = L"";
    LoadStringW(GetModuleHandleW(nullptr), textId, text, 101);
    LoadStringW(GetModuleHandleW(nullptr), IDS_ORVENDA_CAPTION, caption, 64);
    const UINT_PTR timer = SetTimer(nullptr, 0, closeAfterMs, CloseBoxAfterLimit);
    MessageBoxW(owner, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
    if (timer)
        KillTimer(nullptr, timer);
}
