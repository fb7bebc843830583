/*
 * Maps intensity bytes 32 and 64 to radio indices and back.
 */
#include "display_values.h"

int BrightnessChoiceFor(BYTE intensity)
{
    if (intensity == 32)
        return 0;
    return intensity == 64 ? 1 : -1;
}

BYTE IntensityFor(int choice) { return choice == 0 ? 32 : 64; }
