#include "detect.h"
#include <cstring>
#include <new>
#include "frame_protocol.h"

char PortList[kPortListSize][kPortNameSize];
DWORD DetectedPort = 0;
DWORD DetectedFrameType = 0;

namespace {

LogSink g_log = nullptr;
const SerialApi *g_api = nullptr;
BYTE g_reply[kReplySize];

// The I/O context of a run, with the byte a read lands in. A request whose
// cancel never completes may still write into its record later, so that
// record is left to the driver and the run goes on with a new one.
struct IoRecord {
    OVERLAPPED io;
    BYTE byte;
};
IoRecord *g_io = nullptr;
// Set when the port's driver left a request unanswered: the port has failed.
bool g_portStuck = false;

const SerialApi &Api() { return g_api ? *g_api : Win32SerialApi(); }
void Error(const char *tag, const char *text) { Report(g_log, "ERROR", tag, text); }

IoRecord *NewIoRecord()
{
    IoRecord *record = new (std::nothrow) IoRecord();
    if (record == nullptr)
        return nullptr;
    record->io.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (record->io.hEvent == nullptr) {
        delete record;
        return nullptr;
    }
    return record;
}

void FreeIoRecord()
{
    if (g_io == nullptr)
        return;
    CloseHandle(g_io->io.hEvent);
    delete g_io;
    g_io = nullptr;
}

// Waits for the pending request on `port`, at most its port timeout plus a
// margin; then cancels it and marks the port failed. True with the count
// when the request completed in time.
bool AwaitRequest(HANDLE port, const char *tag, DWORD portTimeoutMs, DWORD *count)
{
    const SerialApi &api = Api();
    DWORD waited = WaitForSingleObject(g_io->io.hEvent, portTimeoutMs + kStuckMarginMs);
    if (waited == WAIT_OBJECT_0) {
        *count = 0;
        api.Result(port, &g_io->io, count, FALSE);
        return true;
    }
    if (waited != WAIT_TIMEOUT) {
        Error(tag, "WaitForSingleObject failed!");
        return false;
    }
    g_portStuck = true;
    api.Cancel(port);
    if (WaitForSingleObject(g_io->io.hEvent, kCancelWaitMs) == WAIT_OBJECT_0) {
        Error(tag, "No answer in time, request cancelled!");
        return false;
    }
    Error(tag, "No answer in time, cancel not completed!");
    g_io = NewIoRecord();  // the old record stays the driver's
    if (g_io == nullptr)
        Error("InternalDetect", "CreateEvent failed!");
    return false;
}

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
    g_io = NewIoRecord();
    if (g_io == nullptr) {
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
        if (g_io == nullptr)
            break;  // no I/O context left for another port
    }
    FreeIoRecord();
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
    g_portStuck = false;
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
        result = QueryFrameType(port) ? 0 : g_portStuck ? -1 : 1;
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
        if (!Write(port, kFrameQuery, sizeof kFrameQuery)) {
            if (g_portStuck)
                return false;
            continue;
        }
        DWORD count = 0;
        while (count < kReplySize && ReadChar(port, &g_reply[count], kCharTimeoutMs))
            ++count;
        if (g_portStuck)
            return false;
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
    ResetEvent(g_io->io.hEvent);
    DWORD count = 0;
    if (!api.Read(port, &g_io->byte, 1, &count, &g_io->io)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            Error("ReadChar", "ReadFile failed!");
            return false;
        }
        if (!AwaitRequest(port, "ReadChar", timeoutMs, &count))
            return false;
    }
    if (count == 1)
        *destination = g_io->byte;
    return NoLineErrors(port) && count == 1;
}

bool Write(HANDLE port, const BYTE *bytes, DWORD count)
{
    const SerialApi &api = Api();
    ResetEvent(g_io->io.hEvent);
    DWORD written = 0;
    if (!api.Write(port, bytes, count, &written, &g_io->io)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            Error("Write", "WriteFile failed!");
            return false;
        }
        // The write's own timeout: a multiplier per byte and a constant.
        if (!AwaitRequest(port, "Write", kWriteTimeoutMs * count + kWriteTimeoutMs, &written))
            return false;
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
