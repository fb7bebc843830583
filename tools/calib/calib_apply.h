// Hands a calibration record to the driver and, once confirmed, to the
// registry, with the program's reactions to failures (messages). The
// registry holds only confirmed records: whatever ends a run early (a kill,
// a crash, a power cut), the driver finds the record in force before it at
// its next start. Whenever the run ends, the driver is given what the
// registry holds.
#pragma once
#include <windows.h>
#include "calib_math.h"
#include "calib_store.h"
#include "pellux_calls.h"
#include "platform.h"

// Where a calibration goes.
struct CalibPlace {
    PlatformKind kind;
    const PelluxCalls *pellux;
    HWND owner;    // the full-screen window, which the message boxes must stay above
    UINT limitMs;  // the idle limit: boxes close themselves after it
    ValueWriter write;
};

// At start: the neutral offsets go to the driver only. False when it
// refused them (message shown): the run ends with -1.
bool ApplyNeutralState(const CalibPlace &place);

// After the fourth point: computes the record into `trial` and puts it on
// trial in the driver only. A refusal gives the driver back what the
// registry holds and says so; false then, and the run ends with -1.
bool TryCalibration(const CalibPlace &place, const ScreenPoint points[4], int cx, int cy, CalibRecord &trial);

// The record on trial confirmed: stored whole, then the driver gets what the
// registry holds. False (message shown) when it could not be stored (the
// previous record stays, in both) or the driver refused it.
bool ConfirmCalibration(const CalibPlace &place, const CalibRecord &trial);

enum class Boxes { Shown, None };

// A run that ends without the new calibration confirmed: the driver gets
// what the registry holds, the previous record, or the whole raw range
// without one. False when the driver refused; with Boxes::Shown a message
// says so (none at the end of the session, which must not wait on anyone).
bool PutPreviousBack(const CalibPlace &place, Boxes boxes);
