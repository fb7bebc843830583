#include "backlight.h"

#include "driver_io.h"

BOOL SetBacklightIntensity(BYTE value)
{
    // The saver only ever talks to the NT device.
    return DriverWrite(PLATFORM_NT, IOCTL_TOUCH_SET_INTENSITY, &value, 1) ? TRUE : FALSE;
}
