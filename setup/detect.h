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

// Each port is checked on a thread of its own, and the run waits for it at
// most this long (a port without a frame takes about 0.4 s). A port that
// misses it has failed; its thread is left to end by itself.
constexpr DWORD kPortDeadlineMs = 2000;

extern char PortList[kPortListSize][kPortNameSize];
extern DWORD DetectedPort;
extern DWORD DetectedFrameType;

// Where the detection reports and which port calls it makes (nullptr: the real ones).
void SetDetectLog(LogSink sink);
void SetDetectSerialApi(const SerialApi *api);
// The deadline of a port (0: kPortDeadlineMs). A stuck request is cancelled
// a quarter of it past its port timeout, and its cancel waited for an eighth.
void SetPortDeadline(DWORD ms);

// False when no frame answered or the result could not be stored. A run that
// ends before it has tried every port stores nothing.
bool InternalDetect();
void BuildCOMList();
bool ReadPortName(HDEVINFO set, PSP_DEVINFO_DATA device, char *buffer, DWORD size);

constexpr int kPortNotTried = -2;
// -1 not opened or configured, or not done by the deadline; 0 a frame
// answered; 1 no frame; kPortNotTried: no thread or I/O record for the port,
// the run cannot go on.
int CheckPort(const char *devicePath);

// The steps on an open port, run on its thread; the check holds the port,
// its I/O record and its reply.
struct PortCheck;
bool QueryFrameType(PortCheck *check);
bool ReadChar(PortCheck *check, BYTE *destination, DWORD timeoutMs);
bool Write(PortCheck *check, const BYTE *bytes, DWORD count);
void PurgePort(PortCheck *check);
bool NoLineErrors(PortCheck *check);
