// Hands a calibration record to the registry and the driver, with the
// program's reactions to failures (message 6, ending with -1).
#pragma once
#include "calib_math.h"
#include "pellux_calls.h"
#include "platform.h"

// At start: the neutral record stored and sent. Results are not looked at,
// except that a key that cannot be created ends the program with -1.
void ApplyNeutralState(PlatformKind kind, const PelluxCalls &pellux);

// After the fourth point: computes, stores and sends. A storing or
// SetOffsets failure posts quit with -1; false then.
bool ApplyCalibration(PlatformKind kind, const PelluxCalls &pellux, const ScreenPoint points[4], int cx, int cy);
