#include "error_box.h"
#include "orvenda_ids.h"

void ShowError(UINT textId, HWND owner)
{
    // Room for the whole caption: it is longer than 40 characters and
    // would otherwise lose its last letters.
    wchar_t text[101] = L"";
    wchar_t caption[64] = L"";
    LoadStringW(GetModuleHandleW(nullptr), textId, text, 101);
    LoadStringW(GetModuleHandleW(nullptr), IDS_ORVENDA_CAPTION, caption, 64);
    MessageBoxW(owner, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
}
