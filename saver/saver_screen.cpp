/*
 * Window placement, display-power notices and painting for the saver, each acting only on the
 * handle or device context it is given. SendDisplayPower hands its handle and state to the
 * enumeration callback through a record on its own stack, so nothing is kept between calls. The
 * painting functions draw into the device context given and release every GDI object they create.
 */
#include "saver_screen.h"

void ShrinkToHiddenToolWindow(HWND window)
{
    // Hidden and shrunk while still a normal window; the last SetWindowPos, which changes neither
    // place, size nor order, follows the style change because such changes take effect only after
    // a SetWindowPos call.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOOWNERZORDER | SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE);
    LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
    SetWindowLongPtrA(window, GWL_EXSTYLE, style | WS_EX_TOOLWINDOW);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT CoverRectangle()
{
    RECT area = {};
    HWND shell = GetShellWindow();
    // A failed GetWindowRect also falls through to the virtual screen.
    if (shell != nullptr && GetWindowRect(shell, &area))
        return area;
    area.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    area.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return area;
}

void CoverWithWindow(HWND window, const RECT &area)
{
    SetWindowPos(window, HWND_TOPMOST, area.left, area.top, area.right - area.left, area.bottom - area.top, 0);
}

void HideFromScreen(HWND window)
{
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

namespace {
struct DisplayPowerNotice {
    HWND own;
    LPARAM state;
};

// The windows a broadcast reaches: top-level and unowned.
BOOL CALLBACK NotifyOtherWindow(HWND window, LPARAM parameter)
{
    const DisplayPowerNotice *notice = reinterpret_cast<const DisplayPowerNotice *>(parameter);
    // The own window is skipped: it already had the command synchronously, and a second delivery
    // would post a second close request.
    if (window != notice->own && GetWindow(window, GW_OWNER) == nullptr)
        SendNotifyMessageA(window, WM_SYSCOMMAND, SC_MONITORPOWER, notice->state);
    return TRUE;
}
}  // namespace

void SendDisplayPower(HWND own, LPARAM state)
{
    // Handled before this returns: the close request that the library posts
    // in answer is the one the saver ignores.
    SendMessageA(own, WM_SYSCOMMAND, SC_MONITORPOWER, state);
    DisplayPowerNotice notice = {own, state};
    // The notice lives on this stack frame; EnumWindows returns only after the last callback, so
    // the pointer stays valid throughout.
    EnumWindows(NotifyOtherWindow, reinterpret_cast<LPARAM>(&notice));
}

void PaintInvertedImage(HDC dc, const RECT &client)
{
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    // The copy reads the source from (0,0) of `dc`, while the result is placed at the client
    // rectangle's corner.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HDC memory = CreateCompatibleDC(dc);
    if (bitmap != nullptr && memory != nullptr) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // White XOR the screen's pixels is their inverse.
        RECT all = {0, 0, width, height};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(memory, &all, white);
        DeleteObject(white);
        // With white in every bit, a pixel of (200,30,0) becomes (55,225,255).
        BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCINVERT);
        BitBlt(dc, client.left, client.top, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    // Each object is freed on its own, so a half-failed creation still releases what was made.
    if (memory != nullptr)
        DeleteDC(memory);
    if (bitmap != nullptr)
        DeleteObject(bitmap);
}

void PaintBlack(HDC dc, const RECT &client)
{
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
