// The saver's phases and the backlight intensities it sends.
#pragma once

enum SaverPhase : int {
    Dimmed = 0,          // half intensity, window of zero size
    AwaitingWindow = 1,  // switch-off delay over, waiting for the daily window
    Inverted = 2,        // backlight off, window over the screen showing its inverted image
    Dark = 3,            // backlight off, window black
};

// The driver's scale: 64 full, 32 half, 0 off.
constexpr unsigned char kIntensityFull = 64;
constexpr unsigned char kIntensityHalf = 32;
constexpr unsigned char kIntensityOff = 0;

// Input that ends the saver while it covers the screen must not reach what lies below.
inline bool PhaseSwallowsInput(int phase)
{
    return phase == Inverted || phase == Dark;
}
