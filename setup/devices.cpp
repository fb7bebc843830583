#include "devices.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
LogSink g_log = nullptr;
const DeviceApi *g_api = nullptr;

using DevNodeCall = CONFIGRET(WINAPI *)(DEVINST, ULONG);

// Bound at run time, so that a system without them (Windows 9x, where the
// applet also loads) still loads the module and merely fails the change.
// Wine exports both but ends the process when one is called; there they
// count as missing, as its refused property change did before.
DevNodeCall SystemDevNodeCall(const char *name)
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll && GetProcAddress(ntdll, "wine_get_version"))
        return nullptr;
    HMODULE setupapi = GetModuleHandleA("setupapi.dll");
    if (!setupapi)
        return nullptr;
    return reinterpret_cast<DevNodeCall>(reinterpret_cast<void *>(GetProcAddress(setupapi, name)));
}

CONFIGRET WINAPI SystemDisableDevNode(DEVINST node, ULONG flags)
{
    DevNodeCall call = SystemDevNodeCall("CM_Disable_DevNode");
    return call ? call(node, flags) : CR_CALL_NOT_IMPLEMENTED;
}

CONFIGRET WINAPI SystemEnableDevNode(DEVINST node, ULONG flags)
{
    DevNodeCall call = SystemDevNodeCall("CM_Enable_DevNode");
    return call ? call(node, flags) : CR_CALL_NOT_IMPLEMENTED;
}
}  // namespace

const DeviceApi &Win32DeviceApi()
{
    static const DeviceApi api = {SetupDiSetClassInstallParamsA, SetupDiCallClassInstaller,
                                  SetupDiGetDeviceInstallParamsA, SystemDisableDevNode, SystemEnableDevNode};
    return api;
}

void SetDevicesLog(LogSink sink) { g_log = sink; }
void SetDeviceApi(const DeviceApi *api) { g_api = api; }
const DeviceApi &CurrentDeviceApi() { return g_api ? *g_api : Win32DeviceApi(); }

bool HardwareIdsContain(const char *ids, DWORD size, const char *id)
{
    const char *end = ids + size;
    for (const char *p = ids; p < end && *p != '\0';) {
        size_t length = strnlen(p, static_cast<size_t>(end - p));
        if (p + length < end && strcmp(p, id) == 0)
            return true;
        p += length + 1;
    }
    return false;
}

DWORD EnumDev(DeviceCallback callback, void *context, bool presentOnly, const char *hardwareId)
{
    DWORD flags = DIGCF_ALLCLASSES | (presentOnly ? DIGCF_PRESENT : 0);
    HDEVINFO set = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, flags);
    if (set == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        Report(g_log, "ERROR", "EnumDev", "SetupDiGetClassDevs failed.");
        return error;
    }
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        BYTE *buffer = nullptr;
        DWORD given = 0, size = 0, type = 0, error = 0;
        while (!SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID, &type, buffer, given, &size)) {
            error = GetLastError();
            // A size no larger than the buffer given would be asked for again
            // and again (Wine answers so for a device that has gone).
            if (error != ERROR_INSUFFICIENT_BUFFER || size <= given)
                break;
            free(buffer);
            buffer = static_cast<BYTE *>(calloc(size, 1));
            error = 0;
            if (!buffer) {
                error = ERROR_NOT_ENOUGH_MEMORY;
                break;
            }
            given = size;
        }
        if (error == ERROR_INVALID_DATA) {
            free(buffer);
            continue;
        }
        // A device that went away since the set was made (an adapter pulled
        // out, say) must not end the walk: the bus device may come after it.
        if (error != 0) {
            free(buffer);
            Report(g_log, "ERROR", "EnumDev", "GetDeviceRegistryProperty");
            continue;
        }
        if (buffer && HardwareIdsContain(reinterpret_cast<const char *>(buffer), size, hardwareId)) {
            char text[512];
            snprintf(text, sizeof text, "Found! [%s]\n", hardwareId);
            Report(g_log, "TRACE", "EnumDev", text);
            callback(set, &device, context);
        }
        free(buffer);
    }
    DWORD error = GetLastError();
    if (error == ERROR_NO_MORE_ITEMS)
        error = 0;
    if (error != 0)
        Report(g_log, "ERROR", "EnumDev", "EnumDeviceInfo");
    SetupDiDestroyDeviceInfoList(set);
    return error;
}

DWORD MarkFound(HDEVINFO, PSP_DEVINFO_DATA, void *flag)
{
    *static_cast<int *>(flag) = 1;
    return 0;
}

namespace {
DWORD ErrorOf(CONFIGRET result)
{
    switch (result) {
    case CR_SUCCESS:
        return 0;
    case CR_ACCESS_DENIED:
        return ERROR_ACCESS_DENIED;
    case CR_REMOVE_VETOED:
        return ERROR_DEVICE_IN_USE;
    case CR_CALL_NOT_IMPLEMENTED:
        return ERROR_CALL_NOT_IMPLEMENTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}
}  // namespace

DWORD ChangeDeviceState(HDEVINFO, PSP_DEVINFO_DATA device, void *state)
{
    DWORD wanted = *static_cast<DWORD *>(state);
    const DeviceApi &api = CurrentDeviceApi();
    // Not a property change to disabled: that is kept in the device's
    // configuration flags, across restarts, and put off to the next start
    // while the driver has handles open. A device-node stop without
    // CM_DISABLE_PERSIST lasts until the device is started again or Windows
    // starts anew; polite, it is refused outright while handles are open.
    if (wanted == DEVICE_DISABLE) {
        auto disable = api.DisableDevNode ? api.DisableDevNode : Win32DeviceApi().DisableDevNode;
        return ErrorOf(disable(device->DevInst, CM_DISABLE_UI_NOT_OK));
    }
    if (wanted == DEVICE_ENABLE) {
        auto enable = api.EnableDevNode ? api.EnableDevNode : Win32DeviceApi().EnableDevNode;
        return ErrorOf(enable(device->DevInst, 0));
    }
    return 0;
}

DWORD Remove(HDEVINFO set, PSP_DEVINFO_DATA device, void *removal)
{
    const DeviceApi &api = CurrentDeviceApi();
    if (!api.CallClassInstaller(DIF_REMOVE, set, device)) {
        DWORD error = GetLastError();
        Report(g_log, "ERROR", "Remove", "CallClassInstaller(REMOVE)");
        return error;
    }
    Removal *result = static_cast<Removal *>(removal);
    result->removed = 1;
    // A device whose driver cannot be unloaded now is gone only after a restart.
    SP_DEVINSTALL_PARAMS_A install;
    memset(&install, 0, sizeof install);
    install.cbSize = sizeof install;
    auto getParams = api.GetDeviceInstallParams ? api.GetDeviceInstallParams : SetupDiGetDeviceInstallParamsA;
    if (getParams(set, device, &install) && (install.Flags & (DI_NEEDREBOOT | DI_NEEDRESTART)))
        result->restart = true;
    return 0;
}

namespace {
struct StateChange {
    DWORD state;  // first, as ChangeDeviceState reads its context
    bool failed, inUse;
};

DWORD ChangeAndNote(HDEVINFO set, PSP_DEVINFO_DATA device, void *context)
{
    StateChange *change = static_cast<StateChange *>(context);
    DWORD error = ChangeDeviceState(set, device, &change->state);
    if (error != 0)
        change->failed = true;
    if (error == ERROR_DEVICE_IN_USE)
        change->inUse = true;
    return error;
}

bool ChangeDevices(const char *hardwareId, DWORD state, bool *inUse)
{
    StateChange change = {state, false, false};
    bool changed = EnumDev(ChangeAndNote, &change, true, hardwareId) == 0 && !change.failed;
    if (inUse)
        *inUse = change.inUse;
    return changed;
}
}  // namespace

bool DisableDevices(const char *hardwareId) { return ChangeDevices(hardwareId, DEVICE_DISABLE, nullptr); }

bool DisableDevices(const char *hardwareId, bool *inUse) { return ChangeDevices(hardwareId, DEVICE_DISABLE, inUse); }

bool EnableDevices(const char *hardwareId) { return ChangeDevices(hardwareId, DEVICE_ENABLE, nullptr); }
