// Devices by hardware id: enumeration, disabling, enabling and removal.
// Lines are reported through the sink (none when unset), so the applet can
// build this without a log.
#pragma once
#include <windows.h>
#include <setupapi.h>
#include "log_sink.h"

// The class-installer calls, behind a table: Wine cannot change a device's
// state, so a test looks at what is asked instead.
struct DeviceApi {
    BOOL(WINAPI *SetClassInstallParams)(HDEVINFO, PSP_DEVINFO_DATA, PSP_CLASSINSTALL_HEADER, DWORD);
    BOOL(WINAPI *CallClassInstaller)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA);
    // nullptr: the real SetupDiGetDeviceInstallParams.
    BOOL(WINAPI *GetDeviceInstallParams)(HDEVINFO, PSP_DEVINFO_DATA, PSP_DEVINSTALL_PARAMS_A);
};
const DeviceApi &Win32DeviceApi();

void SetDevicesLog(LogSink sink);
void SetDeviceApi(const DeviceApi *api);  // nullptr: the real calls
const DeviceApi &CurrentDeviceApi();

using DeviceCallback = DWORD (*)(HDEVINFO set, PSP_DEVINFO_DATA device, void *context);

constexpr DWORD DEVICE_ENABLE = 1;
constexpr DWORD DEVICE_DISABLE = 2;

// Calls `callback` once for each device whose hardware ids hold `hardwareId`
// exactly (case counts). 0 when the enumeration ran to its end; a device whose
// ids cannot be read is skipped (and logged).
DWORD EnumDev(DeviceCallback callback, void *context, bool presentOnly, const char *hardwareId);

// Pure: true when the multi-string of `size` bytes holds `id` exactly.
bool HardwareIdsContain(const char *ids, DWORD size, const char *id);

DWORD MarkFound(HDEVINFO set, PSP_DEVINFO_DATA device, void *flag);
// 0 when the change took effect; else the error, with a change that Windows
// defers to a restart (DI_NEEDRESTART, DI_NEEDREBOOT) counted as failed.
DWORD ChangeDeviceState(HDEVINFO set, PSP_DEVINFO_DATA device, void *state);
DWORD Remove(HDEVINFO set, PSP_DEVINFO_DATA device, void *flag);

// True when every such device changed at once.
bool DisableDevices(const char *hardwareId);
// The same, and `putOff` tells whether Windows put a change off to the next
// restart (the driver still runs) rather than refusing it.
bool DisableDevices(const char *hardwareId, bool *putOff);
bool EnableDevices(const char *hardwareId);
