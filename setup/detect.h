// Finding the touch frame on the present COM ports. Process-wide state, one
// run at a time. Lines are reported through the sink (none when unset).
#pragma once
#include <windows.h>
#include <setupapi.h>
#include "log_sink.h"
#include "serial_api.h"

constexpr int kPortListSize = 256;
constexpr int kPortNameSize = 100;
constexpr int kDevicePathSize = 52;

extern char PortList[kPortListSize][kPortNameSize];
extern DWORD DetectedPort;
extern DWORD DetectedFrameType;

// Where the detection reports and which port calls it makes (nullptr: the real ones).
void SetDetectLog(LogSink sink);
void SetDetectSerialApi(const SerialApi *api);

bool InternalDetect();
void BuildCOMList();
bool ReadPortName(HDEVINFO set, PSP_DEVINFO_DATA device, char *buffer, DWORD size);
// -1 not opened or configured, 0 a frame answered, 1 no frame.
int CheckPort(const char *devicePath);
bool QueryFrameType(HANDLE port);
bool ReadChar(HANDLE port, BYTE *destination, DWORD timeoutMs);
bool Write(HANDLE port, const BYTE *bytes, DWORD count);
void PurgePort(HANDLE port);
bool NoLineErrors(HANDLE port);
