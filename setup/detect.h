// Finding the touch frame on the present COM ports. Process-wide state, one
// run at a time. Lines are reported through the sink (none when unset).
#pragma once
#include <windows.h>
#include <setupapi.h>
#include "frame_protocol.h"
#include "log_sink.h"
#include "port_list.h"
#include "serial_api.h"

constexpr int kDevicePathSize = 52;

// Each port is checked on a thread of its own, and the run waits for it at
// most this long (a port without a frame takes about 0.4 s). A port that
// misses it has failed; its thread is left to end by itself.
constexpr DWORD kPortDeadlineMs = 2000;
// How long a port's thread that has its result may take to end before it
// counts as lingering (see lingering_ports.h).
constexpr DWORD kThreadEndGraceMs = 50;

extern DWORD DetectedPort;
extern DWORD DetectedFrameType;

// Where the detection reports and which port calls it makes (nullptr: the real ones).
void SetDetectLog(LogSink sink);
void SetDetectSerialApi(const SerialApi *api);
// The deadline of a port (0: kPortDeadlineMs). A stuck request is cancelled
// a quarter of it past its port timeout, and its cancel waited for an eighth.
void SetPortDeadline(DWORD ms);

// What a search came to. Only a search that could try every port it was to
// try stores a result: NotRun stores nothing (the port list was incomplete,
// or a port could not be checked), NoFrame stores port 0.
enum class SearchOutcome { Found, NoFrame, NotRun };

// Every present COM port, or with `onlyPort` that port alone (kEveryPort:
// all). Found only when a frame answered and "HwId" was stored.
SearchOutcome SearchPorts(DWORD onlyPort);
// True when SearchPorts(onlyPort) found a frame and stored it.
bool InternalDetect(DWORD onlyPort = kEveryPort);

constexpr int kPortNotTried = -2;
// -1 not opened or configured, not done by the deadline, or not tried while
// a thread of an earlier check of it still hangs; 0 a frame answered; 1 no
// frame; kPortNotTried: no thread or I/O record for the port, the run cannot
// go on.
int CheckPort(const char *devicePath);

// The steps on an open port, run on its thread; the check holds the port,
// its I/O record and its reply.
struct PortCheck;
bool QueryFrameType(PortCheck *check);
bool ReadChar(PortCheck *check, BYTE *destination, DWORD timeoutMs);
bool Write(PortCheck *check, const BYTE *bytes, DWORD count);
void PurgePort(PortCheck *check);
bool NoLineErrors(PortCheck *check);
