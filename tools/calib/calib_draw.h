// Drawing straight onto the calibration window with stock pens and brushes;
// nothing is kept for repainting.
#pragma once
#include <windows.h>
#include "calib_math.h"

enum class Ink { Black, White };

// Circle of radius r around (x, y): outline pen, fill brush.
void DrawCircle(HDC dc, int x, int y, int r, Ink pen, Ink fill);
// Radius 16 in white: wipes the target's rings.
void EraseTarget(HDC dc, ScreenPoint centre);
// All five rings at once.
void DrawFullTarget(HDC dc, ScreenPoint centre);
void DrawExitButton(HDC dc, ScreenPoint centre);
void DrawLine(HDC dc, ScreenPoint from, ScreenPoint to);
void FillWhite(HDC dc, int cx, int cy);

// A band two lines high from `top` across the screen but for 16 pixels at
// each side, wiped white; `text` centred in it in the window's own font and
// colours, on one line where it fits. The caller keeps it clear of the
// targets by its height on the screen.
void DrawTextBand(HDC dc, int cx, int top, const wchar_t *text);

// Radius of animation step n (0..4): the rings shrink 16, 13, 10, 7, 4.
int AnimationRadius(int n);
