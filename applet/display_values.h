// The backlight page's brightness choice and the intensity byte it sends.
#pragma once
#include <windows.h>

// Radio index of the brightness group: 0 for intensity 32 (50 %), 1 for 64
// (100 %), -1 (no button) for any other value.
int BrightnessChoiceFor(BYTE intensity);
// The intensity sent for a choice: 32 for 0, 64 for any other.
BYTE IntensityFor(int choice);
