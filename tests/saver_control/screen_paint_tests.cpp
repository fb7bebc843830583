// What the saver paints when it covers the screen, on a memory bitmap that
// stands in for the screen below the window (Wine gives a grown window
// pixels of its own, so end to end only the black phase shows the screen).
#include <gtest/gtest.h>
#include <windows.h>

#include "saver_screen.h"

namespace {
class Canvas {
public:
    Canvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Fill(const RECT &area, COLORREF colour)
    {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
    HDC dc;

private:
    HBITMAP bitmap;
    HGDIOBJ old;
};
}  // namespace

TEST(ScreenPaint, InvertedImageOfWhatLiesBelowThenBlack)
{
    Canvas canvas(40, 20);
    RECT all = {0, 0, 40, 20};
    canvas.Fill({0, 0, 20, 20}, RGB(255, 0, 0));
    canvas.Fill({20, 0, 40, 20}, RGB(0, 0, 255));
    SetPixel(canvas.dc, 5, 5, RGB(0x12, 0x34, 0x56));

    PaintInvertedImage(canvas.dc, all);
    EXPECT_EQ(GetPixel(canvas.dc, 10, 10), RGB(0, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 30, 10), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(0xED, 0xCB, 0xA9));

    PaintBlack(canvas.dc, all);
    for (POINT p : {POINT{0, 0}, POINT{10, 10}, POINT{39, 19}})
        EXPECT_EQ(GetPixel(canvas.dc, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
}
