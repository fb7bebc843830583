/*
 * Arithmetic for the test screen's countdown: from elapsed milliseconds to the seconds shown and
 * the delay to the next redraw.
 */
#include "trial_clock.h"

UINT TrialMsLeft(UINT limitMs, DWORD elapsedMs)
{
    return elapsedMs >= limitMs ? 0 : limitMs - elapsedMs;
}

UINT TrialSecondsShown(UINT msLeft)
{
    return msLeft / 1000 + (msLeft % 1000 ? 1 : 0);
}

UINT TrialNextTick(UINT msLeft)
{
    const UINT part = msLeft % 1000;
    // For example, 2300 ms left shows 3 and waits 300. Exactly 2000 waits 1000. At 0 it returns 1,
    // so the timer still fires.
    return part ? part : (msLeft ? 1000 : 1);
}

std::wstring CountdownText(const std::wstring &format, UINT seconds)
{
    std::wstring text = format;
    const size_t at = text.find(L"%u");
    if (at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(seconds));
    return text;
}
