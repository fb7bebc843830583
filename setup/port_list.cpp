/*
 * Builds PortList, the global list of present COM port names, from the Ports setup class. Each
 * device's name is read from its registry key by ReadPortName, filtered by Wanted and copied in
 * order, and the result says whether the list is complete. The enumeration calls go through a
 * table a test can set, and reports go to an optional sink.
 */
#include "port_list.h"
#include <cstring>
#include "frame_protocol.h"

char PortList[kPortListSize][kPortNameSize];

namespace {
LogSink g_log = nullptr;
const PortEnumApi *g_api = nullptr;

const PortEnumApi &Api() { return g_api ? *g_api : Win32PortEnumApi(); }
void Error(const char *text) { Report(g_log, "ERROR", "BuildCOMList", text); }

// The Ports setup class {4D36E978-E325-11CE-BFC1-08002BE10318}.
const GUID kPortsClass = {0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

bool Wanted(const char *name, DWORD onlyPort)
{
    // The port's own name goes through the command-line parser, so "COM3" matches port 3, while a
    // name with more after the number gives kBadPort and is left out.
    return IsComPortName(name) && (onlyPort == kEveryPort || PortFromCommandLine(name) == onlyPort);
}
}  // namespace

const PortEnumApi &Win32PortEnumApi()
{
    static const PortEnumApi api = {SetupDiGetClassDevsA, SetupDiEnumDeviceInfo};
    return api;
}
void SetPortEnumApi(const PortEnumApi *api) { g_api = api; }
void SetPortListLog(LogSink sink) { g_log = sink; }

bool ReadPortName(HDEVINFO set, PSP_DEVINFO_DATA device, char *buffer, DWORD size)
{
    // Below two bytes nothing would remain after the byte kept back for the terminator.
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
        // A failed query may have written into the buffer, so the buffer and the length are reset
        // before the fallback value is asked for.
        length = size - 1;
        memset(buffer, 0, size);
        ok = RegQueryValueExA(key, "Identifier", nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &length) ==
             ERROR_SUCCESS;
    }
    buffer[size - 1] = '\0';
    RegCloseKey(key);
    return ok;
}

PortListState BuildCOMList(DWORD onlyPort)
{
    HDEVINFO set = Api().GetClassDevs(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) {
        Error("GetClassDevs(All Present Devices)");
        return PortListState::NotListed;
    }
    PortListState state = PortListState::Complete;
    int next = 0;
    SP_DEVINFO_DATA device;
    device.cbSize = sizeof device;
    DWORD index = 0;
    for (; Api().EnumDeviceInfo(set, index, &device); ++index) {
        char name[kPortNameSize];
        if (!ReadPortName(set, &device, name, sizeof name) || !Wanted(name, onlyPort))
            continue;
        if (next < kPortListSize)
            memcpy(PortList[next++], name, sizeof name);
        else
            state = PortListState::Overflowed;
    }
    // The loop ends when EnumDeviceInfo fails. ERROR_NO_MORE_ITEMS is its normal end; anything
    // else means ports may be missing, and that outranks Overflowed.
    DWORD error = GetLastError();
    if (error != 0 && error != ERROR_NO_MORE_ITEMS) {
        Error("EnumDeviceInfo)");
        state = PortListState::StoppedPartWay;
    } else if (state == PortListState::Overflowed) {
        Error("More COM ports than the list holds!");
    }
    // Names of an earlier, longer list must not be tried again.
    for (int i = next; i < kPortListSize; ++i)
        PortList[i][0] = '\0';
    SetupDiDestroyDeviceInfoList(set);
    return state;
}
