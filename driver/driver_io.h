// One driver request: open the device, issue it, close the device.
// Every function returns nonzero on success; nothing is sent on an
// unsupported platform or for a request the platform does not have.
#pragma once
#include <windows.h>
#include "platform.h"
#include "requests.h"

// A read request: no input, `size` bytes into `out`.
int DriverRead(PlatformKind platform, TouchRequest request, void *out, DWORD size);

// A write request: `size` bytes from `in`, no output.
int DriverWrite(PlatformKind platform, TouchRequest request, const void *in, DWORD size);

// A write that answers at once (the 9x test requests): input and output in one request.
int DriverTransfer(PlatformKind platform, TouchRequest request, const void *in, DWORD inSize,
                   void *out, DWORD outSize);
