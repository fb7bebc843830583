/*
 * Decides, without a window, whether a message ends the saver. DefaultProcCloses sorts each
 * message, hands mouse moves to MovedBeyondThreshold and power broadcasts to PowerBroadcastCloses,
 * and updates the caller's SaverWatch as it goes.
 */
#include "close_rules.h"

#include <cstdlib>

bool MovedBeyondThreshold(POINT recorded, POINT now)
{
    // Horizontal plus vertical distance: from (10,10) to (13,12) is 3+2=5, more than 4, so it
    // closes; (12,12) gives 4 and does not.
    return std::labs(now.x - recorded.x) + std::labs(now.y - recorded.y) > 4;
}

bool PowerBroadcastCloses(WPARAM event, LPARAM data, BYTE acLineNow, BYTE acLineRecorded)
{
    switch (event) {
    case PBT_APMRESUMECRITICAL:
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMESTANDBY:
    case PBT_APMRESUMEAUTOMATIC:
        return (data & 1) == 0;
    case PBT_APMPOWERSTATUSCHANGE:
        return acLineNow != acLineRecorded;
    default:
        return true;
    }
}

bool DefaultProcCloses(UINT message, WPARAM wParam, LPARAM lParam, POINT cursorNow, BYTE acLineNow,
                       SaverWatch &watch)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return true;
    case WM_MOUSEMOVE:
        if (!MovedBeyondThreshold(watch.cursor, cursorNow))
            return false;
        // The point is recorded only on a closing move, so small moves add up against the older
        // point until one passes the threshold.
        watch.cursor = cursorNow;
        return true;
    case WM_ACTIVATEAPP:
        return wParam == FALSE;
    case WM_POWER:
        return wParam == PWR_CRITICALRESUME;
    case WM_POWERBROADCAST: {
        bool closes = PowerBroadcastCloses(wParam, lParam, acLineNow, watch.acLineStatus);
        // Recorded after the comparison, so the next change event compares against this status.
        if (wParam == PBT_APMPOWERSTATUSCHANGE)
            watch.acLineStatus = acLineNow;
        return closes;
    }
    default:
        return false;
    }
}
