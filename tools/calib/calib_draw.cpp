/*
 * Draws the calibration screen's shapes straight onto a device context, using only stock GDI pens
 * and brushes, so no GDI object is created or freed. A scoped Tools object selects a pen and a
 * brush for one drawing and restores the previous ones when it leaves scope, so each call leaves
 * the DC's selection as it found it. The target rings take their radii from AnimationRadius, and
 * the exit door is a grey square with a door drawn from polylines and a polygon.
 */
#include "calib_draw.h"

namespace {

HGDIOBJ PenOf(Ink ink)
{
    return GetStockObject(ink == Ink::Black ? BLACK_PEN : WHITE_PEN);
}

HGDIOBJ BrushOf(Ink ink)
{
    return GetStockObject(ink == Ink::Black ? BLACK_BRUSH : WHITE_BRUSH);
}

// Selects a pen and a brush for one drawing and puts the old ones back.
class Tools {
public:
    // The members are initialised in declaration order, so the pen is selected before the brush;
    // the objects each call returns are kept for the destructor.
    Tools(HDC dc, HGDIOBJ pen, HGDIOBJ brush)
        : dc_(dc), oldPen_(SelectObject(dc, pen)), oldBrush_(SelectObject(dc, brush))
    {
    }
    ~Tools()
    {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
    }
    // Copying is deleted so that each saved selection is restored exactly once.
    Tools(const Tools &) = delete;
    Tools &operator=(const Tools &) = delete;

private:
    HDC dc_;
    HGDIOBJ oldPen_, oldBrush_;
};

}  // namespace

int AnimationRadius(int n)
{
    // Step 0 gives 16 and step 4 gives 4: three pixels less per step.
    return 16 - 3 * n;
}

void DrawCircle(HDC dc, int x, int y, int r, Ink pen, Ink fill)
{
    Tools tools(dc, PenOf(pen), BrushOf(fill));
    Ellipse(dc, x - r, y - r, x + r, y + r);
}

void EraseTarget(HDC dc, ScreenPoint c)
{
    // Radius 16 is AnimationRadius(0), the largest ring, so a white disc with a white outline
    // covers every ring.
    DrawCircle(dc, c.x, c.y, 16, Ink::White, Ink::White);
}

void DrawFullTarget(HDC dc, ScreenPoint c)
{
    // Largest to smallest: each white-filled circle lies inside the one before, leaving five
    // outlines visible. In the reverse order the big ring would cover the small ones.
    for (int n = 0; n <= 4; ++n)
        DrawCircle(dc, c.x, c.y, AnimationRadius(n), Ink::Black, Ink::White);
}

void DrawLine(HDC dc, ScreenPoint from, ScreenPoint to)
{
    Tools tools(dc, PenOf(Ink::Black), GetStockObject(NULL_BRUSH));
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

void FillWhite(HDC dc, int cx, int cy)
{
    RECT all = {0, 0, cx, cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void DrawTextBand(HDC dc, int cx, int top, const wchar_t *text)
{
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // For example, tmHeight 16 with no external leading gives a band 32 pixels high.
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    RECT band = {16, top, cx - 16, top + 2 * lineHeight};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawTextW(dc, text, -1, &band, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void DrawExitButton(HDC dc, ScreenPoint c)
{
    const int X = c.x, Y = c.y;
    // The grey brush stays selected for the whole function. The inner block swaps in white for the
    // door opening only, and the leaf polygon after it is filled grey again.
    Tools grey(dc, PenOf(Ink::Black), GetStockObject(LTGRAY_BRUSH));
    Rectangle(dc, X - 60, Y - 60, X + 60, Y + 60);
    {
        Tools white(dc, PenOf(Ink::Black), BrushOf(Ink::White));
        Rectangle(dc, X - 35, Y - 50, X + 35, Y + 50);  // the door opening
    }
    const POINT frame[] = {{X - 34, Y + 49}, {X - 34, Y - 49}, {X + 34, Y - 49}, {X + 34, Y + 50}};
    Polyline(dc, frame, 4);
    const POINT leaf[] = {{X - 34, Y + 49}, {X - 34, Y - 49}, {X + 20, Y - 49}, {X + 20, Y + 40}};
    Polygon(dc, leaf, 4);
    const POINT handle[] = {{X + 10, Y + 5}, {X + 10, Y}, {X, Y + 2}};
    Polyline(dc, handle, 3);
}
