/*
 * Walks the device set and calls a callback for each device whose hardware IDs include a given
 * one; the callbacks mark a find, change a device's enabled state or remove it. The SetupAPI calls
 * that change devices come from a replaceable DeviceApi, and lines go to a settable log sink.
 * ChangeDevices pairs EnumDev with ChangeAndNote and a StateChange record to tell success, failure
 * and changes put off until a restart.
 */
#include "devices.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
LogSink g_log = nullptr;
const DeviceApi *g_api = nullptr;
}

// The system SetupAPI calls used when SetDeviceApi has set no replacement; the table is built
// once.
const DeviceApi &Win32DeviceApi()
{
    static const DeviceApi api = {SetupDiSetClassInstallParamsA, SetupDiCallClassInstaller,
                                  SetupDiGetDeviceInstallParamsA};
    return api;
}

void SetDevicesLog(LogSink sink) { g_log = sink; }
void SetDeviceApi(const DeviceApi *api) { g_api = api; }
const DeviceApi &CurrentDeviceApi() { return g_api ? *g_api : Win32DeviceApi(); }

// Walks a multi-string of NUL-ended IDs within `size` bytes. For "A\0B\0\0" with size 5 it checks
// "A" and then "B", and stops at the empty string. An ID whose NUL lies outside `size` is never
// compared.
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
    // Without presentOnly, devices that are not present now are enumerated too.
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
        // The first call passes no buffer to learn the size needed; the buffer then grows to that
        // size and the call repeats.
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
        // ERROR_INVALID_DATA means the device has no hardware-ID property, so it is skipped
        // without a log line.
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
        // The callback's return value is discarded, so a callback reports through its context.
        if (buffer && HardwareIdsContain(reinterpret_cast<const char *>(buffer), size, hardwareId)) {
            char text[512];
            snprintf(text, sizeof text, "Found! [%s]\n", hardwareId);
            Report(g_log, "TRACE", "EnumDev", text);
            callback(set, &device, context);
        }
        free(buffer);
    }
    // The SetupDiEnumDeviceInfo call that ended the loop set this error; ERROR_NO_MORE_ITEMS is
    // the normal end of the set.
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

DWORD ChangeDeviceState(HDEVINFO set, PSP_DEVINFO_DATA device, void *state)
{
    // Only DEVICE_DISABLE and DEVICE_ENABLE change anything; any other state returns 0 and leaves
    // the device as it is.
    DWORD wanted = *static_cast<DWORD *>(state);
    DWORD change;
    if (wanted == DEVICE_DISABLE)
        change = DICS_DISABLE;
    else if (wanted == DEVICE_ENABLE)
        change = DICS_ENABLE;
    else
        return 0;
    SP_PROPCHANGE_PARAMS params;
    memset(&params, 0, sizeof params);
    params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    params.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
    params.StateChange = change;
    params.Scope = DICS_FLAG_CONFIGSPECIFIC;
    params.HwProfile = 0;
    const DeviceApi &api = CurrentDeviceApi();
    // If either step fails, the result is the last error, or ERROR_GEN_FAILURE when that is 0, so
    // a failure is never read as success.
    if (!api.SetClassInstallParams(set, device, &params.ClassInstallHeader, sizeof params) ||
        !api.CallClassInstaller(DIF_PROPERTYCHANGE, set, device))
        return GetLastError() ? GetLastError() : ERROR_GEN_FAILURE;
    // A device with open handles may only change at the next restart: the
    // driver still runs, and holds its port, until then.
    SP_DEVINSTALL_PARAMS_A install;
    memset(&install, 0, sizeof install);
    install.cbSize = sizeof install;
    // A DeviceApi without GetDeviceInstallParams falls back to the system call.
    auto getParams = api.GetDeviceInstallParams ? api.GetDeviceInstallParams : SetupDiGetDeviceInstallParamsA;
    // If the install parameters cannot be read, the change counts as done (0).
    if (getParams(set, device, &install)) {
        if (install.Flags & DI_NEEDREBOOT)
            return ERROR_SUCCESS_REBOOT_REQUIRED;
        if (install.Flags & DI_NEEDRESTART)
            return ERROR_SUCCESS_RESTART_REQUIRED;
    }
    return 0;
}

DWORD Remove(HDEVINFO set, PSP_DEVINFO_DATA device, void *flag)
{
    // The flag is set only after a successful removal, so the caller can tell whether any device
    // went.
    if (!CurrentDeviceApi().CallClassInstaller(DIF_REMOVE, set, device)) {
        DWORD error = GetLastError();
        Report(g_log, "ERROR", "Remove", "CallClassInstaller(REMOVE)");
        return error;
    }
    *static_cast<int *>(flag) = 1;
    return 0;
}

namespace {
struct StateChange {
    DWORD state;  // first, as ChangeDeviceState reads its context
    bool failed, putOff;
};

DWORD ChangeAndNote(HDEVINFO set, PSP_DEVINFO_DATA device, void *context)
{
    StateChange *change = static_cast<StateChange *>(context);
    DWORD error = ChangeDeviceState(set, device, &change->state);
    if (error != 0)
        change->failed = true;
    // A restart-needed result is nonzero too, so it marks the change both failed and put off.
    if (error == ERROR_SUCCESS_RESTART_REQUIRED || error == ERROR_SUCCESS_REBOOT_REQUIRED)
        change->putOff = true;
    return error;
}

bool ChangeDevices(const char *hardwareId, DWORD state, bool *putOff)
{
    StateChange change = {state, false, false};
    // With no matching device, failed stays false and EnumDev returns 0, so the call succeeds. A
    // device that needs a restart makes it false while *putOff is true.
    bool changed = EnumDev(ChangeAndNote, &change, true, hardwareId) == 0 && !change.failed;
    if (putOff)
        *putOff = change.putOff;
    return changed;
}
}  // namespace

bool DisableDevices(const char *hardwareId) { return ChangeDevices(hardwareId, DEVICE_DISABLE, nullptr); }

bool DisableDevices(const char *hardwareId, bool *putOff) { return ChangeDevices(hardwareId, DEVICE_DISABLE, putOff); }

bool EnableDevices(const char *hardwareId) { return ChangeDevices(hardwareId, DEVICE_ENABLE, nullptr); }
