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
    ValueFailed,  // a value could not be written; the ones before it were put back
};

// Writes one REG_DWORD value; tests put a stand-in in its place that
// refuses one of them (Wine's registry refuses none).
using ValueWriter = LONG (*)(HKEY key, const char *name, DWORD value);
LONG WriteDwordValue(HKEY key, const char *name, DWORD value);

// Writes the six values in order as REG_DWORDs. The record is written
// whole or not at all: at the first failure the values already written get
// back what they held before (or go, if they were not there), since the
// driver reads whatever it finds at its next start.
StoreResult StoreCalibration(PlatformKind kind, const CalibRecord &record, ValueWriter write = WriteDwordValue);

// The six values as stored; false when the key or any of them is missing or
// not a REG_DWORD (then there is no whole record to go back to).
bool ReadCalibration(PlatformKind kind, CalibRecord &record);

// Creates or opens a key below HKEY_LOCAL_MACHINE as storing does
// (RegCreateKeyExA, non-volatile); tests put a stand-in in its place.
using KeyCreator = LONG (*)(const char *path, REGSAM access, HKEY *key);
LONG CreateMachineKey(const char *path, REGSAM access, HKEY *key);

enum class KeyAccess {
    Writable,
    Refused,  // access denied: this account may not change the driver's settings
    Failed,   // any other failure
};

// Whether storing can open the key, asked before anything is changed.
KeyAccess CheckCalibrationKey(PlatformKind kind, KeyCreator create = CreateMachineKey);
