// The list of present COM ports that the detection goes through, in the
// order the Ports class enumerates them. Lines are reported through the sink
// (none when unset).
#pragma once
#include <windows.h>
#include <setupapi.h>
#include "log_sink.h"

constexpr int kPortListSize = 256;
constexpr int kPortNameSize = 100;

extern char PortList[kPortListSize][kPortNameSize];

// The enumeration calls, behind a table: Wine always lists its ports, so a
// test makes the list fail here.
struct PortEnumApi {
    HDEVINFO(WINAPI *GetClassDevs)(const GUID *, PCSTR, HWND, DWORD);
    BOOL(WINAPI *EnumDeviceInfo)(HDEVINFO, DWORD, PSP_DEVINFO_DATA);
};
const PortEnumApi &Win32PortEnumApi();
void SetPortEnumApi(const PortEnumApi *api);  // nullptr: the real calls
void SetPortListLog(LogSink sink);

// Whether the list holds every present COM port. Only a complete list lets
// a search that found nothing say so for good.
enum class PortListState { Complete, NotListed, StoppedPartWay, Overflowed };

// Fills PortList from entry 0 and empties the rest. With `onlyPort` (not
// kEveryPort) it takes only that port's name ("COM" and the number).
PortListState BuildCOMList(DWORD onlyPort);
bool ReadPortName(HDEVINFO set, PSP_DEVINFO_DATA device, char *buffer, DWORD size);
