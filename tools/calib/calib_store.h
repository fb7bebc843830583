// The calibration record in the registry, where the driver finds it.
#pragma once
#include <windows.h>
#include "calib_math.h"
#include "platform.h"

// Key under HKEY_LOCAL_MACHINE for the platform's driver.
const char *CalibKeyPath(PlatformKind kind);

enum class StoreResult {
    Stored,
    KeyFailed,    // the key could not be created or opened; nothing written
    ValueFailed,  // a value could not be written; the ones before it stay
};

// Writes the six values in order as REG_DWORDs, stopping at the first failure.
StoreResult StoreCalibration(PlatformKind kind, const CalibRecord &record);
