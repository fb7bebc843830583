/*
 * Each call is one complete driver request: Issue maps the request and platform to a code and open
 * mode, opens the device, sends one DeviceIoControl and closes the handle before returning, so no
 * handle is kept between calls. The wrappers only choose the buffers and read or write mode.
 */
#include "driver_io.h"
#include "device.h"

namespace {
int Issue(PlatformKind platform, TouchRequest request, bool write, const void *in, DWORD inSize,
          void *out, DWORD outSize)
{
    DWORD code = RequestCode(request, platform);
    OpenMode mode = DeviceOpenMode(platform, write);
    // An unsupported platform or a request the platform lacks fails before anything is opened.
    if (code == 0 || mode.path == nullptr)
        return 0;
    HANDLE device = CreateFileA(mode.path, mode.access, mode.share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return 0;
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(device, code, const_cast<void *>(in), inSize, out, outSize, &returned, nullptr);
    CloseHandle(device);
    return ok ? 1 : 0;
}
}

int DriverRead(PlatformKind platform, TouchRequest request, void *out, DWORD size)
{
    return Issue(platform, request, false, nullptr, 0, out, size);
}

int DriverWrite(PlatformKind platform, TouchRequest request, const void *in, DWORD size)
{
    return Issue(platform, request, true, in, size, nullptr, 0);
}

int DriverTransfer(PlatformKind platform, TouchRequest request, const void *in, DWORD inSize,
                   void *out, DWORD outSize)
{
    return Issue(platform, request, true, in, inSize, out, outSize);
}
