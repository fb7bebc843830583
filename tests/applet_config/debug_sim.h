// The simulated driver's controls for the debug page: the endless event
// record, the waiting mode, the event counts and the last frame command.
#pragma once
#include <windows.h>
#include "simctl.h"

namespace debug_sim {

inline bool Control(DWORD code, const void *in, DWORD inSize, void *out, DWORD outSize)
{
    HANDLE device =
        CreateFileA(SIMCTL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(device, code, const_cast<void *>(in), inSize, out, outSize, &returned, nullptr);
    CloseHandle(device);
    return ok != FALSE;
}

// Every event request on an empty queue answers this record (size 0: none).
inline bool SetEndlessEvent(const BYTE *record, DWORD size)
{
    return Control(SIMCTL_SET_ENDLESS_EVENT, record, size, nullptr, 0);
}

// On: an event request that finds no record is held until one is pushed.
inline bool SetEventWait(bool wait)
{
    const BYTE on = wait ? 1 : 0;
    return Control(SIMCTL_SET_EVENT_WAIT, &on, 1, nullptr, 0);
}

inline SimEventStats EventStats()
{
    SimEventStats stats = {};
    Control(SIMCTL_GET_EVENT_STATS, nullptr, 0, &stats, sizeof stats);
    return stats;
}

// The driver in one mode for a scope; the waiting mode is switched off
// again, which fails the requests still held.
class DriverMode {
public:
    explicit DriverMode(bool wait) : wait_(wait) { ok_ = SetEventWait(wait); }
    ~DriverMode()
    {
        if (wait_)
            SetEventWait(false);
    }
    DriverMode(const DriverMode &) = delete;
    DriverMode &operator=(const DriverMode &) = delete;
    bool ok() const { return ok_; }

private:
    bool wait_, ok_;
};

inline SimCommands Commands()
{
    SimCommands commands = {};
    Control(SIMCTL_GET_COMMANDS, nullptr, 0, &commands, sizeof commands);
    return commands;
}

} // namespace debug_sim
