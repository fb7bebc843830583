// The display backlight, set through the touch driver.
#pragma once
#include <windows.h>

// Sends one intensity (0 to 64) to the driver: its own open of the NT
// device, one request, close. FALSE if the driver is absent or refuses.
BOOL SetBacklightIntensity(BYTE value);

using IntensityCall = BOOL (*)(BYTE value);

// How long the restore keeps trying, and its pause between tries.
constexpr DWORD kRestoreBudgetMs = 1000;
constexpr DWORD kRestorePauseMs = 100;

// Full intensity, tried again while it fails (a device that re-enumerates
// is away for a moment) for about kRestoreBudgetMs in all: no try starts
// that, as long as the longest try so far, would end past it. True once a
// try succeeded.
bool RestoreFullIntensity(IntensityCall send = SetBacklightIntensity);
