/*
 * Test helpers for the setup tests: they create, find and remove devices through SetupAPI, run
 * each test in a throwaway current directory, read and write files, read log files, and read
 * registry values and environment variables. Device functions build a SetupAPI device list, work
 * on its entries and destroy the list before returning. ForEachDevice drives enumeration, and
 * HardwareIds and PortName read the two properties that removal and lookup decide on. The
 * ScratchDir destructor must run while no file in the folder is still open, or those files stay
 * behind.
 */
#include "setup_rig.h"
#include <cstdio>
#include <cstring>

const GUID kPortsGuid = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
const GUID kSystemGuid = {0x4D36E97D, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
const char kFixedLogName[] = "StavelLog20240229.txt";
const char kParams[] = "SYSTEM\\CurrentControlSet\\Services\\Zarvix\\Parameters";

std::string MakeDevice(const GUID &cls, const char *className, const std::vector<std::string> &hardwareIds,
                       const char *portName)
{
    // The list is destroyed once at the end on every path, so the early return is only for a
    // failed creation.
    HDEVINFO set = SetupDiCreateDeviceInfoList(&cls, nullptr);
    if (set == INVALID_HANDLE_VALUE)
        return "";
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    std::string id;
    // DICD_GENERATE_ID lets SetupAPI choose a unique instance number, so repeated calls with the
    // same class name do not collide.
    if (SetupDiCreateDeviceInfoA(set, className, &cls, nullptr, nullptr, DICD_GENERATE_ID, &device)) {
        std::string multi;
        // Builds a multi-string: {"a","b"} becomes "a\0b\0\0", 5 bytes, with the extra '\0' ending
        // the list.
        for (const std::string &hw : hardwareIds)
            multi += hw + '\0';
        multi += '\0';
        bool ok = hardwareIds.empty() ||
                  SetupDiSetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID,
                                                    reinterpret_cast<const BYTE *>(multi.data()),
                                                    static_cast<DWORD>(multi.size()));
        // Registration is what keeps the device after the list is destroyed, and the device key
        // below is opened only after it.
        if (ok && SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set, &device)) {
            if (portName) {
                HKEY key = SetupDiCreateDevRegKeyA(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
                if (key != INVALID_HANDLE_VALUE) {
                    RegSetValueExA(key, "PortName", 0, REG_SZ, reinterpret_cast<const BYTE *>(portName),
                                   static_cast<DWORD>(strlen(portName) + 1));
                    RegCloseKey(key);
                }
            }
            char instance[256] = "";
            // If this fails, instance stays empty and the function returns "".
            SetupDiGetDeviceInstanceIdA(set, &device, instance, sizeof instance, nullptr);
            id = instance;
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return id;
}

namespace {
std::vector<std::string> HardwareIds(HDEVINFO set, SP_DEVINFO_DATA *device)
{
    std::vector<std::string> ids;
    // Reading at most sizeof buffer - 2 bytes into a zeroed buffer leaves two trailing zeros, so
    // the scan below always ends.
    char buffer[2048] = {};
    DWORD size = 0;
    if (!SetupDiGetDeviceRegistryPropertyA(set, device, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE *>(buffer), sizeof buffer - 2, &size))
        return ids;
    for (const char *p = buffer; *p; p += strlen(p) + 1)
        ids.push_back(p);
    return ids;
}

std::string PortName(HDEVINFO set, SP_DEVINFO_DATA *device)
{
    HKEY key = SetupDiOpenDevRegKey(set, device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE)
        return "";
    char name[256] = {};
    // One byte is held back so the zeroed buffer stays terminated. A missing value leaves it
    // empty.
    DWORD size = sizeof name - 1;
    RegQueryValueExA(key, "PortName", nullptr, nullptr, reinterpret_cast<BYTE *>(name), &size);
    RegCloseKey(key);
    return name;
}

template <typename F> void ForEachDevice(DWORD flags, F f)
{
    // With flags 0 the set also holds devices that are not present, and DIGCF_PRESENT limits it to
    // attached ones.
    HDEVINFO set = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | flags);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    // The loop stops at the first index SetupDiEnumDeviceInfo rejects, which is past the last
    // device.
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i)
        f(set, &device);
    SetupDiDestroyDeviceInfoList(set);
}
}

void RemoveDevices(bool (*wanted)(const std::vector<std::string> &ids, const std::string &portName))
{
    ForEachDevice(0, [&](HDEVINFO set, SP_DEVINFO_DATA *device) {
        if (wanted(HardwareIds(set, device), PortName(set, device)))
            SetupDiCallClassInstaller(DIF_REMOVE, set, device);
    });
}

void RemoveTestDevices()
{
    RemoveDevices([](const std::vector<std::string> &ids, const std::string &port) {
        // Any device that has a PortName value counts as a test device, whatever its ids.
        if (!port.empty())
            return true;
        for (const std::string &id : ids)
            if (_stricmp(id.c_str(), "root\\Olbrec") == 0 || _stricmp(id.c_str(), "Dravon\\Touch") == 0)
                return true;
        return false;
    });
}

std::vector<std::string> DevicesWithId(const char *id)
{
    std::vector<std::string> found;
    ForEachDevice(DIGCF_PRESENT, [&](HDEVINFO set, SP_DEVINFO_DATA *device) {
        // The match is exact and case-sensitive. The break records each device once, even if it
        // lists the id twice.
        for (const std::string &hw : HardwareIds(set, device))
            if (hw == id) {
                char instance[256] = "";
                SetupDiGetDeviceInstanceIdA(set, device, instance, sizeof instance, nullptr);
                found.push_back(instance);
                break;
            }
    });
    return found;
}

std::string DeviceDescription(const std::string &instance)
{
    // Passing no class GUID lets SetupDiOpenDeviceInfoA add a device of any class.
    HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    if (set == INVALID_HANDLE_VALUE)
        return "";
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    char text[256] = "";
    if (SetupDiOpenDeviceInfoA(set, instance.c_str(), nullptr, 0, &device))
        SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_DEVICEDESC, nullptr, reinterpret_cast<BYTE *>(text),
                                          sizeof text - 1, nullptr);
    SetupDiDestroyDeviceInfoList(set);
    return text;
}

ScratchDir::ScratchDir()
{
    char buffer[MAX_PATH];
    GetCurrentDirectoryA(sizeof buffer, buffer);
    previous_ = buffer;
    GetTempPathA(sizeof buffer, buffer);
    // The counter is static, so several ScratchDir objects in one process get different names. For
    // example, the second one in process 1234 becomes "<temp>stavel1234_2".
    static int counter = 0;
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%sstavel%lu_%d", buffer, GetCurrentProcessId(), ++counter);
    path_ = name;
    CreateDirectoryA(path_.c_str(), nullptr);
    SetCurrentDirectoryA(path_.c_str());
}

ScratchDir::~ScratchDir()
{
    // The old directory is restored first, because a process's current directory cannot be
    // removed.
    SetCurrentDirectoryA(previous_.c_str());
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path_ + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string file = path_ + "\\" + data.cFileName;
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                // Clearing the read-only attribute lets DeleteFileA remove such files.
                // Subdirectories are skipped, and RemoveDirectoryA succeeds only on an empty
                // folder.
                SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(file.c_str());
            }
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    RemoveDirectoryA(path_.c_str());
}

std::string TodaysLogText()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[64];
    // The fields are zero-padded to four, two and two digits, so this name has the same layout as
    // kFixedLogName.
    snprintf(name, sizeof name, "StavelLog%04u%02u%02u.txt", now.wYear, now.wMonth, now.wDay);
    return ReadFileText(name);
}

std::string ReadFileText(const std::string &path)
{
    std::string text;
    // Binary mode keeps CR LF pairs intact for Lines. A missing file gives "".
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

bool WriteFileText(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // The result is true only when every byte was written and the close, which flushes, also
    // succeeded.
    return fclose(f) == 0 && ok;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0, end;
    // For example, "a\r\nb\r\n" gives {"a","b"}, with no empty last line, and "a\r\n\r\nb" gives
    // {"a","","b"}.
    while ((end = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

void FixedClock(SYSTEMTIME *now)
{
    // Zeroing first leaves the milliseconds and day of week at 0. The fields set below must match
    // kFixedLogName and the stamp that LogEntries strips.
    memset(now, 0, sizeof *now);
    now->wYear = 2024;
    now->wMonth = 2;
    now->wDay = 29;
    now->wHour = 23;
    now->wMinute = 59;
    now->wSecond = 58;
}

std::vector<std::string> LogEntries()
{
    std::vector<std::string> entries;
    for (const std::string &line : Lines(ReadFileText(kFixedLogName))) {
        const std::string stamp = "29.02.2024 23:59:58: ";
        // A line without the expected stamp is kept with a leading "?", so a test comparing
        // entries sees the mismatch.
        entries.push_back(line.compare(0, stamp.size(), stamp) == 0 ? line.substr(stamp.size()) : "?" + line);
    }
    return entries;
}

bool ReadDword(const char *key, const char *name, DWORD *value)
{
    DWORD size = sizeof *value;
    // RRF_RT_REG_DWORD makes a value of any other type fail, so false means the value is missing
    // or has the wrong type.
    return RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_DWORD, nullptr, value, &size) == ERROR_SUCCESS;
}

bool ReadString(const char *key, const char *name, std::string *value)
{
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    // RRF_RT_REG_SZ makes RegGetValueA terminate the string. A value longer than the buffer fails.
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;
    *value = buffer;
    return true;
}

bool ReadBinary(const char *key, const char *name, std::vector<BYTE> *value)
{
    BYTE buffer[256];
    DWORD size = sizeof buffer;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_BINARY, nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;
    // On success, size holds the real byte count, so only the stored bytes are copied. Values over
    // 256 bytes fail.
    value->assign(buffer, buffer + size);
    return true;
}

// The result is ignored, so deleting a key that does not exist passes silently.
void DeleteTree(const char *key) { RegDeleteTreeA(HKEY_LOCAL_MACHINE, key); }

std::string Env(const char *name, bool *present)
{
    char buffer[256] = {};
    // GetEnvironmentVariableA returns 0 both for a missing variable and for one set to an empty
    // value, so only the cleared last error tells them apart.
    SetLastError(0);
    DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    if (present)
        *present = n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    return buffer;
}
