/*
 * Installs, updates and removes the bus and touch drivers by hardware id. A device found present
 * by EnumDev is updated; otherwise a stale driver file is deleted and the setup information file
 * is either staged or used to create a root-enumerated device. The system-changing calls go
 * through the InstallApi table and the class-installer calls through CurrentDeviceApi, so a test
 * can swap them. *restart is only ever raised, never cleared.
 */
#include "install.h"
#include <cstring>
#include <newdev.h>
#include <setupapi.h>
#include "devices.h"
#include "log.h"
#include "old_touch_type.h"

const char kBusHardwareId[] = "root\\Olbrec";
const char kTouchHardwareId[] = "Dravon\\Touch";

namespace {
const InstallApi *g_api = nullptr;
const InstallApi &Api() { return g_api ? *g_api : Win32InstallApi(); }

void Error(const char *text) { WriteLog("ERROR", "InstallRootEnumeratedDriver", text); }

// A failed call that left no code must not count as success.
DWORD FailureCode()
{
    DWORD error = GetLastError();
    return error ? error : ERROR_GEN_FAILURE;
}
}

const InstallApi &Win32InstallApi()
{
    static const InstallApi api = {UpdateDriverForPlugAndPlayDevicesA, SetupCopyOEMInfA, DeleteFileA};
    return api;
}

void SetInstallApi(const InstallApi *api) { g_api = api; }

std::string InfPathIn(const char *directory, const char *file)
{
    return std::string(directory) + "\\" + file;
}

std::string InfPath(const char *file)
{
    char directory[255];
    DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory)
        directory[0] = '\0';
    return InfPathIn(directory, file);
}

std::string DriverFilePath(const char *file)
{
    std::string pattern = std::string("%windir%\\system32\\drivers\\") + file;
    char path[1024];
    DWORD length = ExpandEnvironmentStringsA(pattern.c_str(), path, sizeof path);
    // A result above the buffer size means the expansion did not fit; the empty path then makes
    // DeleteDriverFile do nothing.
    if (length == 0 || length > sizeof path)
        return std::string();
    return path;
}

namespace {
void DeleteDriverFile(const char *file)
{
    std::string path = DriverFilePath(file);
    if (!path.empty())
        Api().DeleteFile(path.c_str());  // an absent file is fine
}

// The update of a present device; Windows' restart flag counts only for an
// update that was made.
bool UpdatePresentDevice(HWND window, const char *hardwareId, const std::string &inf, DWORD flags, bool *restart)
{
    BOOL reboot = FALSE;
    bool updated = Api().UpdateDriver(window, hardwareId, inf.c_str(), flags, &reboot) != FALSE;
    if (updated && reboot)
        *restart = true;
    return updated;
}
}

bool InstallZarvix(HWND window, bool *restart)
{
    std::string inf = InfPath("zarvix.inf");
    int found = 0;
    // A nonzero `found` after the enumeration of present touch devices leads to a forced update
    // (INSTALLFLAG_FORCE), where the bus update below passes no flags.
    EnumDev(MarkFound, &found, true, kTouchHardwareId);
    if (found)
        return UpdatePresentDevice(window, kTouchHardwareId, inf, INSTALLFLAG_FORCE, restart);
    // With no device yet, the setup information file is only copied into the system's store
    // (SPOST_PATH), so *restart is left as it is.
    DeleteDriverFile("zarvix.sys");
    char destination[260];
    return Api().CopyOEMInf(inf.c_str(), nullptr, SPOST_PATH, 0, destination, sizeof destination, nullptr,
                            nullptr) != FALSE;
}

bool InstallRootDriver(HWND window, bool *restart)
{
    std::string inf = InfPath("olbrec.inf");
    int found = 0;
    EnumDev(MarkFound, &found, true, kBusHardwareId);
    if (found)
        return UpdatePresentDevice(window, kBusHardwareId, inf, 0, restart);
    DeleteDriverFile("olbrec.sys");
    char ids[200];
    memset(ids, 0, sizeof ids);
    // The id list is a multi-string: strncpy pads the rest with zeros and the last two bytes are
    // zeroed, so the list always ends in two terminators.
    strncpy(ids, kBusHardwareId, sizeof ids);
    ids[sizeof ids - 2] = ids[sizeof ids - 1] = '\0';
    BOOL reboot = FALSE;
    bool created = InstallRootEnumeratedDriver(ids, inf.c_str(), &reboot);
    if (created && reboot)
        *restart = true;
    return created;
}

bool InstallRootEnumeratedDriver(const char *hardwareIdList, const char *infPath, BOOL *restart)
{
    // Steps in order: the class from the INF, an empty set of that class, a new device, its
    // hardware ids, registration, then the driver. A failing step skips the rest, its code is
    // kept, and the set is destroyed in every case.
    GUID classGuid;
    char className[32];
    if (!SetupDiGetINFClassA(infPath, &classGuid, className, sizeof className, nullptr)) {
        Error("GetINFClass");
        return false;
    }
    HDEVINFO set = SetupDiCreateDeviceInfoList(&classGuid, nullptr);
    if (set == INVALID_HANDLE_VALUE) {
        Error("CreateDeviceInfoList");
        return false;
    }
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    DWORD error = 0;
    // DICD_GENERATE_ID lets Windows make up the instance id under the class name. The hardware id
    // property then gets strlen + 2 bytes: the first id, its terminator and the list's closing
    // terminator.
    if (!SetupDiCreateDeviceInfoA(set, className, &classGuid, nullptr, nullptr, DICD_GENERATE_ID, &device)) {
        error = FailureCode();
        Error("CreateDeviceInfo");
    } else if (!SetupDiSetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID,
                                                  reinterpret_cast<const BYTE *>(hardwareIdList),
                                                  static_cast<DWORD>(strlen(hardwareIdList) + 2))) {
        error = FailureCode();
        Error("SetDeviceRegistryProperty");
    } else if (!CurrentDeviceApi().CallClassInstaller(DIF_REGISTERDEVICE, set, &device)) {
        error = FailureCode();
        Error("CallClassInstaller(REGISTERDEVICE)");
    } else if (!Api().UpdateDriver(nullptr, hardwareIdList, infPath, INSTALLFLAG_FORCE, restart)) {
        error = FailureCode();
        Error("UpdateDriverForPlugAndPlayDevices");
        // The new device has no driver: take it away again.
        if (!CurrentDeviceApi().CallClassInstaller(DIF_REMOVE, set, &device))
            Error("CallClassInstaller(REMOVE)");
    }
    SetupDiDestroyDeviceInfoList(set);
    return error == 0;
}

bool UninstallTouchAndUninstalNotUsedOlbrec(HWND, bool *restart)
{
    // Devices that are not present are reached too (presentOnly false). A driver file is deleted
    // only when its own removal record reports removed.
    Removal touch, bus;
    EnumDev(Remove, &touch, false, kTouchHardwareId);
    EnumDev(Remove, &bus, false, kBusHardwareId);
    if (touch.removed)
        DeleteDriverFile("zarvix.sys");
    if (bus.removed)
        DeleteDriverFile("olbrec.sys");
    if (touch.restart || bus.restart)
        *restart = true;
    return touch.removed && bus.removed;
}

static const char kTouchTypesKeyPath[] = "SYSTEM\\CurrentControlSet\\Services\\Zarvix\\Parameters\\TouchTypes";

bool WriteOldTouchTypeParams(HWND, const char *commandLine)
{
    // A number with no record (anything but 14, 15 or 16) returns false before the registry is
    // touched.
    const BYTE *record = OldTouchTypeRecord(OldTouchTypeNumber(commandLine));
    if (!record)
        return false;
    HKEY key = nullptr;
    // The key is opened if it exists and created otherwise; if both fail, nothing is written.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTouchTypesKeyPath, 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTouchTypesKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return false;
    bool written = RegSetValueExA(key, "Type1", 0, REG_BINARY, record, kTouchTypeRecordSize) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}
