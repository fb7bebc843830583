/*
 * Reads the running touch driver's version with one device request and publishes it in
 * SETUP_DETECT_DRIVER_VER for the setup program. FormatDriverVersion is the pure formatting part,
 * and GetDriverVersion is the part that talks to the driver.
 */
#include "driver_version.h"
#include <cstdio>
#include "../driver/device.h"
#include "../driver/requests.h"
#include "log.h"

std::string FormatDriverVersion(const BYTE raw[2])
{
    char text[16];
    // High byte first: raw {0x05, 0x02} gives "02.05".
    snprintf(text, sizeof text, "%02x.%02x", static_cast<unsigned>(raw[1]), static_cast<unsigned>(raw[0]));
    return text;
}

void GetDriverVersion()
{
    // Cleared first, so a missing driver or a failed request leaves the variable empty.
    SetEnvironmentVariableA("SETUP_DETECT_DRIVER_VER", "");
    OpenMode mode = DeviceOpenMode(PLATFORM_NT, false);
    HANDLE device = CreateFileA(mode.path, mode.access, mode.share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        WriteLog("TRACE", "GetDriverVersion", "No running driver.");
        return;
    }
    BYTE raw[2] = {0, 0};
    DWORD returned = 0;
    if (!DeviceIoControl(device, RequestCode(IOCTL_TOUCH_GET_DRIVER_VERSION, PLATFORM_NT), nullptr, 0, raw,
                         sizeof raw, &returned, nullptr)) {
        WriteLog("ERROR", "GetDriverVersion", "DeviceIoControl failed.");
    } else {
        std::string version = FormatDriverVersion(raw);
        SetEnvironmentVariableA("SETUP_DETECT_DRIVER_VER", version.c_str());
        std::string text = "Version found: " + version;
        WriteLog("TRACE", "GetDriverVersion", text.c_str());
    }
    CloseHandle(device);
}
