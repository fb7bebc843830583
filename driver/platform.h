// Which family of Windows we run on; it picks device name, open mode and
// request numbers.
#pragma once
#include <windows.h>

enum PlatformKind : unsigned short {
    PLATFORM_UNSUPPORTED = 0,
    PLATFORM_NT = 0xAFFE,
    PLATFORM_9X = 0xADDA,
};

// Pure: the family from a GetVersion() word.
PlatformKind PlatformFromVersion(DWORD version);

// The family of the running system.
PlatformKind GetPlatformKind();
