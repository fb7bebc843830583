// How the driver device is opened on each platform.
#pragma once
#include <windows.h>
#include "platform.h"

struct OpenMode {
    const char *path;   // nullptr: no device on this platform
    DWORD access;
    DWORD share;
};

// Pure: device name and open mode for a read or a write request.
OpenMode DeviceOpenMode(PlatformKind platform, bool write);
