#include "backlight.h"

#include "driver_io.h"
#include "saver_phase.h"

BOOL SetBacklightIntensity(BYTE value)
{
    // The saver only ever talks to the NT device.
    return DriverWrite(PLATFORM_NT, IOCTL_TOUCH_SET_INTENSITY, &value, 1) ? TRUE : FALSE;
}

bool RestoreFullIntensity(IntensityCall send)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (send(kIntensityFull))
            return true;
        // A try may itself take long (a slow driver): the budget counts it.
        if (GetTickCount() - start + kRestorePauseMs >= kRestoreBudgetMs)
            return false;
        Sleep(kRestorePauseMs);
    }
}
