// Argument limits and mappings of the exported setters (pure).
#pragma once
#include <windows.h>

BYTE LimitBuzzerLength(BYTE length);      // 0..250, else 5
BYTE MapIntensityOn(BYTE on);             // 0 -> 32 (half), else 64 (full)
BYTE LimitFullIntensity(BYTE intensity);  // 0..64, else 64
BYTE LimitFlaggedIntensity(BYTE intensity);  // 32..64, else 64
BYTE LimitContrast(BYTE contrast);        // 0..64, else 32
BYTE MapTouchMode(BYTE mode);             // known modes pass, 2 -> 12, else 9
