// The arithmetic of the Touch Settings page.
#pragma once
#include <windows.h>

// Colour of the test field after an odd number of double-clicks.
constexpr COLORREF kTestFieldYellow = 0x0200FFFF;

// Pure: trackbar position (0..800) to the system double-click time in ms.
inline int DoubleClickTimeOf(int position) { return 900 - position; }

// Pure: the test square of side `side` centred in `item` (divisions truncate
// toward zero).
RECT TestSquare(const RECT &item, int side);
