// The display backlight, set through the touch driver.
#pragma once
#include <windows.h>

// Sends one intensity (0 to 64) to the driver: its own open of the NT
// device, one request, close. FALSE if the driver is absent or refuses.
BOOL SetBacklightIntensity(BYTE value);
