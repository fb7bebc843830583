// Devices by hardware id: enumeration, disabling, enabling and removal.
// Lines are reported through the sink (none when unset), so the applet can
// build this without a log.
#pragma once
#include <windows.h>
#include <setupapi.h>
#include <cfgmgr32.h>
#include "log_sink.h"

// The class-installer and device-node calls, behind a table: Wine cannot
// change a device's state, so a test looks at what is asked instead.
struct DeviceApi {
    // No longer asked for here (state changes are device-node calls); kept so
    // that tables written for it stay valid.
    BOOL(WINAPI *SetClassInstallParams)(HDEVINFO, PSP_DEVINFO_DATA, PSP_CLASSINSTALL_HEADER, DWORD);
    BOOL(WINAPI *CallClassInstaller)(DI_FUNCTION, HDEVINFO, PSP_DEVINFO_DATA);
    // nullptr: the real SetupDiGetDeviceInstallParams.
    BOOL(WINAPI *GetDeviceInstallParams)(HDEVINFO, PSP_DEVINFO_DATA, PSP_DEVINSTALL_PARAMS_A);
    // nullptr: the real CM_Disable_DevNode and CM_Enable_DevNode.
    CONFIGRET(WINAPI *DisableDevNode)(DEVINST, ULONG) = nullptr;
    CONFIGRET(WINAPI *EnableDevNode)(DEVINST, ULONG) = nullptr;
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
// Stops (DEVICE_DISABLE) or starts (DEVICE_ENABLE) the device now. The stop
// lasts only until the device is started again or Windows starts anew, so a
// process that ends in between leaves nothing behind. 0 when the change took
// effect; else the error, also when the driver vetoes the stop (open handles):
// then nothing changes.
DWORD ChangeDeviceState(HDEVINFO set, PSP_DEVINFO_DATA device, void *state);

// The context of Remove: whether a device was removed, and whether Windows
// asks for a restart to finish a removal (DI_NEEDREBOOT, DI_NEEDRESTART).
struct Removal {
    int removed = 0;
    bool restart = false;
};
DWORD Remove(HDEVINFO set, PSP_DEVINFO_DATA device, void *removal);

// True when every such device changed at once.
bool DisableDevices(const char *hardwareId);
// The same, and `inUse` tells whether the driver refused the stop because a
// program has it open (it still runs and keeps its port), rather than the
// stop failing for another reason.
bool DisableDevices(const char *hardwareId, bool *inUse);
bool EnableDevices(const char *hardwareId);
