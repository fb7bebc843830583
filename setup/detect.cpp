#include "detect.h"
#include <cstring>
#include "frame_protocol.h"

char PortList[kPortListSize][kPortNameSize];
DWORD DetectedPort = 0;
DWORD DetectedFrameType = 0;

namespace {

LogSink g_log = nullptr;
const SerialApi *g_api = nullptr;
BYTE g_reply[kReplySize];
OVERLAPPED g_io;

const SerialApi &Api() { return g_api ? *g_api : Win32SerialApi(); }
void Error(const char *tag, const char *text) { Report(g_log, "ERROR", tag, text); }

// The Ports setup class {4D36E978-E325-11CE-BFC1-08002BE10318}.
const GUID kPortsClass = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

const char kParametersKey[] = "SYSTEM\\CurrentControlSet\\Services\\Zarvix\\Parameters";
const char kTouchHardwareId[] = "Dravon\\Touch";

// The port number and the touch device's id for the driver; true when the id was stored.
bool StoreResult()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return false;
    DWORD port = DetectedPort;
    RegSetValueExA(key, "COMPortX", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&port), sizeof port);
    LONG idWritten = RegSetValueExA(key, "HwId", 0, REG_SZ, reinterpret_cast<const BYTE *>(kTouchHardwareId),
                                    sizeof kTouchHardwareId);
    RegCloseKey(key);
    return idWritten == ERROR_SUCCESS;
}

} // namespace

void SetDetectLog(LogSink sink) { g_log = sink; }
void SetDetectSerialApi(const SerialApi *api) { g_api = api; }

bool ReadPortName(HDEVINFO set, PSP_DEVINFO_DATA device, char *buffer, DWORD size)
{
    if (size < 2)
        return false;
    HKEY key = SetupDiOpenDevRegKey(set, device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == nullptr || key == INVALID_HANDLE_VALUE)
        return false;
    // One byte kept back: a stored name need not carry its terminator.
    DWORD length = size - 1;
    memset(buffer, 0, size);
    bool ok = RegQueryValueExA(key, "PortName", nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &length) ==
              ERROR_SUCCESS;
    if (!ok) {
        length = size - 1;
        memset(buffer, 0, size);
        ok = RegQueryValueExA(key, "Identifier", nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &length) ==
             ERROR_SUCCESS;
    }
    buffer[size - 1] = '\0';
    RegCloseKey(key);
    return ok;
}

void BuildCOMList()
{
    HDEVINFO set = SetupDiGetClassDevsA(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) {
        Error("BuildCOMList", "GetClassDevs(All Present Devices)");
        return;
    }
    int next = 0;
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    DWORD index = 0;
    for (; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        char name[kPortNameSize];
        // A full list takes no more names.
        if (ReadPortName(set, &device, name, sizeof name) && IsComPortName(name) && next < kPortListSize)
            memcpy(PortList[next++], name, sizeof name);
    }
    DWORD error = GetLastError();
    if (error != 0 && error != ERROR_NO_MORE_ITEMS)
        Error("BuildCOMList", "EnumDeviceInfo)");
    // Names of an earlier, longer list must not be tried again.
    for (int i = next; i < kPortListSize; ++i)
        PortList[i][0] = '\0';
    SetupDiDestroyDeviceInfoList(set);
}

bool InternalDetect()
{
    DetectedPort = 0;
    DetectedFrameType = 0;
    memset(&g_io, 0, sizeof g_io);
    g_io.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (g_io.hEvent == nullptr) {
        Error("InternalDetect", "CreateEvent failed!");
        return false;
    }
    BuildCOMList();
    bool found = false;
    for (int i = 0; i < kPortListSize && PortList[i][0] != '\0'; ++i) {
        char path[kDevicePathSize];
        if (!MakeDevicePath(PortList[i], path, sizeof path))
            continue;  // a name too long for the path is not a port we can open
        if (CheckPort(path) == 0) {
            DetectedPort = PortNumberOf(PortList[i]);
            found = true;
            break;
        }
    }
    CloseHandle(g_io.hEvent);
    g_io.hEvent = nullptr;
    bool stored = StoreResult();
    return found && stored;
}

int CheckPort(const char *devicePath)
{
    const SerialApi &api = Api();
    HANDLE port = api.Open(devicePath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        Error("CheckPort", "Open port failed!");
        return -1;
    }
    int result = -1;
    DCB dcb;
    memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS timeouts;
    memset(&timeouts, 0, sizeof timeouts);
    if (!api.GetState(port, &dcb)) {
        Error("CheckPort", "GetCommState failed!");
    } else if (ApplyLineSettings(&dcb), !api.SetState(port, &dcb)) {
        Error("CheckPort", "SetCommState failed!");
    } else if (!api.GetTimeouts(port, &timeouts)) {
        Error("CheckPort", "GetCommTimeouts failed!");
    } else if (ApplyPortTimeouts(&timeouts), !api.SetTimeouts(port, &timeouts)) {
        Error("CheckPort", "SetCommTimeouts failed!");
    } else {
        result = QueryFrameType(port) ? 0 : 1;
    }
    DWORD errors = 0;
    api.ClearError(port, &errors, nullptr);
    api.Purge(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    api.Close(port);
    return result;
}

bool QueryFrameType(HANDLE port)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        Sleep(100);
        PurgePort(port);
        if (!Write(port, kFrameQuery, sizeof kFrameQuery))
            continue;
        DWORD count = 0;
        while (count < kReplySize && ReadChar(port, &g_reply[count], kCharTimeoutMs))
            ++count;
        if (count < kReplySize)
            continue;
        long type = DecodeTouchType(g_reply);
        DetectedFrameType = static_cast<DWORD>(type);
        // A complete reply settles it either way.
        return IsValidTouchType(type);
    }
    return false;
}

bool ReadChar(HANDLE port, BYTE *destination, DWORD timeoutMs)
{
    const SerialApi &api = Api();
    COMMTIMEOUTS timeouts;
    if (!api.GetTimeouts(port, &timeouts)) {
        Error("ReadChar", "GetCommTimeouts failed!");
        return false;
    }
    ApplyCharTimeouts(&timeouts, timeoutMs);
    if (!api.SetTimeouts(port, &timeouts)) {
        Error("ReadChar", "SetCommTimeouts failed!");
        return false;
    }
    ResetEvent(g_io.hEvent);
    DWORD count = 0;
    if (!api.Read(port, destination, 1, &count, &g_io)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            Error("ReadChar", "ReadFile failed!");
            return false;
        }
        if (WaitForSingleObject(g_io.hEvent, INFINITE) != WAIT_OBJECT_0) {
            Error("ReadChar", "WaitForSingleObject failed!");
            return false;
        }
        count = 0;
        api.Result(port, &g_io, &count, FALSE);
    }
    return NoLineErrors(port) && count == 1;
}

bool Write(HANDLE port, const BYTE *bytes, DWORD count)
{
    const SerialApi &api = Api();
    ResetEvent(g_io.hEvent);
    DWORD written = 0;
    if (!api.Write(port, bytes, count, &written, &g_io)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            Error("Write", "WriteFile failed!");
            return false;
        }
        if (WaitForSingleObject(g_io.hEvent, INFINITE) != WAIT_OBJECT_0) {
            Error("Write", "WaitForSingleObject failed!");
            return false;
        }
        written = 0;
        api.Result(port, &g_io, &written, FALSE);
    }
    return NoLineErrors(port) && written == count;
}

void PurgePort(HANDLE port)
{
    const SerialApi &api = Api();
    DWORD errors = 0;
    api.ClearError(port, &errors, nullptr);
    api.Purge(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

bool NoLineErrors(HANDLE port)
{
    DWORD errors = 0;
    COMSTAT status;
    Api().ClearError(port, &errors, &status);
    return errors == 0;
}
