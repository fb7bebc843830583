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
    DWORD longestTry = 0;
    for (;;) {
        DWORD tryStart = GetTickCount();
        if (send(kIntensityFull))
            return true;
        DWORD now = GetTickCount();
        if (now - tryStart > longestTry)
            longestTry = now - tryStart;
        // A slow driver's tries take long: no try starts that would likely
        // end past the budget.
        if (now - start + kRestorePauseMs + longestTry > kRestoreBudgetMs)
            return false;
        Sleep(kRestorePauseMs);
    }
}
