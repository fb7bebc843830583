// Steers and reads the simulated touch driver through its control device.
#pragma once
#include <windows.h>
#include <vector>
#include "simctl.h"

class SimDriver {
public:
    SimDriver();
    ~SimDriver();
    SimDriver(const SimDriver &) = delete;
    SimDriver &operator=(const SimDriver &) = delete;

    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Default frame (infrared type 65, firmware 0x25, driver 0x0203), empty journal.
    bool Reset();
    SimFrame Frame();
    bool SetFrame(const SimFrame &frame);
    // Convenience: reset, then set type, firmware and driver version.
    bool UseFrame(BYTE touchType, WORD driverVersion, BYTE firmware = 0x25);
    // Makes request `code` fail `count` times (-1: always).
    bool FailRequest(DWORD code, long count = -1);
    bool RefuseOpens(bool refuse);
    // The resistive offsets in force: left X, top Y, right X, bottom Y.
    std::vector<unsigned> ResistiveOffsets();
    // As a driver has them from a record it read at its start.
    bool SetResistiveOffsets(unsigned left, unsigned top, unsigned right, unsigned bottom);
    // Gone: the device was removed (handles open now stay dead, opens fail);
    // false again: new opens succeed.
    bool SetGone(bool gone);
    // Every request on the touch devices is answered after `ms`.
    bool SetDelay(DWORD ms);
    // The cancel of a held request completes after `ms` (SIM_CANCEL_NEVER: never).
    bool SetCancelDelay(DWORD ms);
    // Every request on the touch devices fails with NTSTATUS `status` while
    // the device names stay (0: off).
    bool SetFailStatus(LONG status);
    bool PushEvent(const BYTE *record, DWORD size);
    // `count` records of `size` bytes each, back to back; how many the
    // driver's queue took (-1: the request failed).
    int PushEvents(const BYTE *records, DWORD size, int count);
    bool SetTestResult(const BYTE *result, DWORD size);
    // The result served after a line-test or analog-test start (and by the
    // 9x test requests); `unfilled`: result reads succeed and return nothing.
    bool SetLineTestResult(const BYTE *result, DWORD size);
    bool SetAnalogTestResult(const BYTE *result, DWORD size);
    bool LeaveResultUnfilled(bool unfilled);
    bool ClearJournal();
    std::vector<SimEntry> Journal();
    // Open handles on the touch devices and the opens and closes so far.
    bool Handles(SimHandles *handles);
    // The same once no handle is open, or after `ms`: the driver hears of a
    // closed handle only after CloseHandle has returned.
    bool HandlesOnceClosed(SimHandles *handles, DWORD ms = 2000);

private:
    bool Control(DWORD code, const void *in, DWORD inSize, void *out, DWORD outSize);
    HANDLE handle_;
};
