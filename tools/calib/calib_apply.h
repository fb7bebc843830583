// Hands a calibration record to the registry and the driver, with the
// program's reactions to failures (messages, ending with -1).
#pragma once
#include <windows.h>
#include "calib_math.h"
#include "pellux_calls.h"
#include "platform.h"

// Where a calibration goes, and what was stored before the run began.
struct CalibPlace {
    PlatformKind kind;
    const PelluxCalls *pellux;
    HWND owner;  // the full-screen window, which the message boxes must stay above
    bool hadPrevious;
    CalibRecord previous;
};

// At start: the neutral offsets go to the driver first and are stored only
// when it took them, so a refusal leaves the stored values alone. False
// when the driver refused them or the key could not be created (message
// shown either way): the program then ends with -1.
bool ApplyNeutralState(const CalibPlace &place);

// After the fourth point: computes, stores and sends. A storing failure shows
// message 6; a refused SetOffsets puts the previous values back in the
// registry and the driver, as far as they go, and says so. After the boxes,
// any failure posts quit with -1; false then.
bool ApplyCalibration(const CalibPlace &place, const ScreenPoint points[4], int cx, int cy);
