/*
 * Copies a rectangle of the screen into a bitmap, or the whole primary screen when area is null,
 * and writes it out as an uncompressed 24-bit BMP file.
 */
#include "screenshot.h"
#include <windows.h>
#include <vector>

bool SaveScreenBmp(const std::wstring &path, const RECT *area)
{
    const int x = area ? area->left : 0, y = area ? area->top : 0;
    const int cx = area ? area->right - area->left : GetSystemMetrics(SM_CXSCREEN);
    const int cy = area ? area->bottom - area->top : GetSystemMetrics(SM_CYSCREEN);
    if (cx <= 0 || cy <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL copied = BitBlt(memory, 0, 0, cx, cy, screen, x, y, SRCCOPY);
    // The bitmap is taken out of the memory DC before GetDIBits, which needs it not to be selected
    // into a DC.
    SelectObject(memory, old);

    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = cx;
    info.biHeight = cy;  // bottom-up, as BMP files are
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Each row is padded to a multiple of 4 bytes: cx = 5 gives 15 bytes, rounded up to 16.
    const DWORD stride = (cx * 3 + 3) & ~3u;
    std::vector<BYTE> pixels(stride * cy);
    int lines = GetDIBits(memory, bitmap, 0, cy, pixels.data(), reinterpret_cast<BITMAPINFO *>(&info),
                          DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The GDI objects are released before this check, so a failed copy leaks none of them.
    if (!copied || lines != cy)
        return false;

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    // Pixels start after the two headers, at 14 + 40 = 54 bytes. A 5 by 2 area gives 32 pixel
    // bytes and a bfSize of 86.
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
              WriteFile(out, &info, sizeof info, &written, nullptr) &&
              WriteFile(out, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    CloseHandle(out);
    return ok;
}
