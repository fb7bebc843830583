// Hands a calibration record to the registry and the driver, with the
// program's reactions to failures (messages). The driver always ends up with
// the record that the registry holds, so that its next start changes nothing.
#pragma once
#include <windows.h>
#include "calib_math.h"
#include "calib_store.h"
#include "pellux_calls.h"
#include "platform.h"

// Where a calibration goes, and what was stored before the run began.
struct CalibPlace {
    PlatformKind kind;
    const PelluxCalls *pellux;
    HWND owner;          // the full-screen window, which the message boxes must stay above
    UINT limitMs;        // the idle limit: boxes close themselves after it
    bool hadPrevious;
    CalibRecord previous;  // the record the driver worked with before the run
    ValueWriter write;
};

// At start: the neutral offsets go to the driver first and are stored only
// when it took them, so a refusal leaves the stored values alone. A record
// that cannot be stored whole gives the driver back what the registry still
// holds. False when either failed (message shown): the run ends with -1.
bool ApplyNeutralState(const CalibPlace &place);

// After the fourth point: computes, stores and sends. A record that cannot
// be stored whole, or that the driver refuses, puts the previous one back
// and says so; false then, and the run ends with -1.
bool ApplyCalibration(const CalibPlace &place, const ScreenPoint points[4], int cx, int cy);

// A run that ends without the new calibration confirmed: the previous record
// back in the registry and the driver; without one, the run's values are
// removed and the driver gets the whole raw range. False (message shown)
// when that failed: the run then ends with -1.
bool PutPreviousBack(const CalibPlace &place);
