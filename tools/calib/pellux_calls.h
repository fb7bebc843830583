// The three touch API functions the calibration needs, bound by name.
#pragma once
#include <windows.h>

struct PelluxCalls {
    typedef WORD(__cdecl *RequestDriverVersionFn)();
    typedef int(__cdecl *SetOffsetsFn)(DWORD, DWORD, DWORD, DWORD);
    typedef int(__cdecl *SetBuzzerLengthFn)(unsigned);

    HMODULE module = nullptr;
    RequestDriverVersionFn RequestDriverVersion = nullptr;
    SetOffsetsFn SetOffsets = nullptr;
    SetBuzzerLengthFn SetBuzzerLength = nullptr;
};

// Loads "pellux.dll" (never from the current directory) and binds all three;
// false if the library or any of them is missing (the library is released then).
bool BindPellux(PelluxCalls &calls);
void ReleasePellux(PelluxCalls &calls);

// The driver can take offsets: its version, as a signed 16-bit value, is above 0x0200.
bool DriverTakesOffsets(WORD version);
