/*
 * Pure limit and mapping functions for the exported setters; each takes a byte and either passes
 * it through or replaces an out-of-range value with one fixed value.
 */
#include "pellux_args.h"

BYTE LimitBuzzerLength(BYTE length) { return length <= 250 ? length : 5; }

BYTE MapIntensityOn(BYTE on) { return on ? 64 : 32; }

BYTE LimitFullIntensity(BYTE intensity) { return intensity <= 64 ? intensity : 64; }

BYTE LimitFlaggedIntensity(BYTE intensity) { return (intensity >= 32 && intensity <= 64) ? intensity : 64; }

BYTE LimitContrast(BYTE contrast) { return contrast <= 64 ? contrast : 32; }

BYTE MapTouchMode(BYTE mode)
{
    switch (mode) {
    case 0: case 1: case 4: case 9: case 12: case 32: case 33: case 41:
        return mode;
    case 2:
        return 12;  // "browser" is served by static mode
    default:
        return 9;
    }
}
