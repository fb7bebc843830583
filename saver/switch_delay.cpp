/*
 * Converts minutes to timer milliseconds in 64-bit arithmetic, clamping negative or oversized
 * delays to kLongestTimerMs.
 */
#include "switch_delay.h"

unsigned SwitchOffDelayMs(int minutes)
{
    constexpr long long kMsPerMinute = 60000;
    if (minutes < 0)
        return kLongestTimerMs;
    long long ms = static_cast<long long>(minutes) * kMsPerMinute;
    return ms > kLongestTimerMs ? kLongestTimerMs : static_cast<unsigned>(ms);
}
