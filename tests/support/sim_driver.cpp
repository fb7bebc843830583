/*
 * Wraps the simulated driver's control device in one handle opened at construction; every request
 * goes through Control, which fails at once if that open failed. Most settings read the whole
 * frame, change some fields and write it back, so the other fields keep their values. Journal and
 * Handles read fixed-size structures back into plain values.
 */
#include "sim_driver.h"

SimDriver::SimDriver()
{
    // Share mode 0, so a second SimDriver opened while this one lives may fail to open; ok() then
    // reports false.
    handle_ = CreateFileA(SIMCTL_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

SimDriver::~SimDriver()
{
    if (ok())
        CloseHandle(handle_);
}

bool SimDriver::Control(DWORD code, const void *in, DWORD inSize, void *out, DWORD outSize)
{
    DWORD returned = 0;
    // The returned byte count is dropped; callers see only success or failure.
    return ok() && DeviceIoControl(handle_, code, const_cast<void *>(in), inSize, out, outSize, &returned, nullptr);
}

bool SimDriver::Reset() { return Control(SIMCTL_RESET, nullptr, 0, nullptr, 0); }

SimFrame SimDriver::Frame()
{
    // Zeroed so that a failed read hands back an empty frame rather than stack contents.
    SimFrame frame = {};
    Control(SIMCTL_GET_FRAME, nullptr, 0, &frame, sizeof frame);
    return frame;
}

bool SimDriver::SetFrame(const SimFrame &frame) { return Control(SIMCTL_SET_FRAME, &frame, sizeof frame, nullptr, 0); }

bool SimDriver::UseFrame(BYTE touchType, WORD driverVersion, BYTE firmware)
{
    // Reset first, so every field not set here comes from the default frame and not from an
    // earlier test.
    if (!Reset())
        return false;
    SimFrame frame = Frame();
    frame.touchType = touchType;
    frame.driverVersion = driverVersion;
    frame.firmware = firmware;
    return SetFrame(frame);
}

bool SimDriver::FailRequest(DWORD code, long count)
{
    SimFrame frame = Frame();
    frame.failCode = code;
    frame.failCount = count;
    return SetFrame(frame);
}

bool SimDriver::RefuseOpens(bool refuse)
{
    SimFrame frame = Frame();
    frame.refuseOpen = refuse ? 1 : 0;
    return SetFrame(frame);
}

std::vector<unsigned> SimDriver::ResistiveOffsets()
{
    const SimFrame frame = Frame();
    return {frame.resOffsets[0], frame.resOffsets[1], frame.resOffsets[2], frame.resOffsets[3]};
}

bool SimDriver::SetResistiveOffsets(unsigned left, unsigned top, unsigned right, unsigned bottom)
{
    SimFrame frame = Frame();
    const unsigned values[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        frame.resOffsets[i] = static_cast<unsigned short>(values[i]);
    return SetFrame(frame);
}

bool SimDriver::SetGone(bool gone)
{
    BYTE flag = gone ? 1 : 0;
    return Control(SIMCTL_SET_GONE, &flag, 1, nullptr, 0);
}

bool SimDriver::SetDelay(DWORD ms)
{
    // Sent as an unsigned long, 4 bytes on Windows.
    unsigned long value = ms;
    return Control(SIMCTL_SET_DELAY, &value, sizeof value, nullptr, 0);
}

bool SimDriver::SetCancelDelay(DWORD ms)
{
    unsigned long value = ms;
    return Control(SIMCTL_SET_CANCEL_DELAY, &value, sizeof value, nullptr, 0);
}

bool SimDriver::SetFailStatus(LONG status)
{
    return Control(SIMCTL_SET_FAIL_STATUS, &status, sizeof status, nullptr, 0);
}

bool SimDriver::PushEvent(const BYTE *record, DWORD size) { return Control(SIMCTL_PUSH_EVENT, record, size, nullptr, 0); }

int SimDriver::PushEvents(const BYTE *records, DWORD size, int count)
{
    // Input is one leading size byte, then the records back to back; a size above 255 keeps only
    // its low byte (300 becomes 44).
    std::vector<BYTE> in(1, static_cast<BYTE>(size));
    in.insert(in.end(), records, records + size * count);
    unsigned long taken = 0;
    // The driver writes into `taken` how many records it queued, which can be fewer than `count`.
    if (!Control(SIMCTL_PUSH_EVENTS, in.data(), static_cast<DWORD>(in.size()), &taken, sizeof taken))
        return -1;
    return static_cast<int>(taken);
}

bool SimDriver::SetTestResult(const BYTE *result, DWORD size)
{
    return Control(SIMCTL_SET_TEST_RESULT, result, size, nullptr, 0);
}

bool SimDriver::SetLineTestResult(const BYTE *result, DWORD size)
{
    return Control(SIMCTL_SET_LINE_RESULT, result, size, nullptr, 0);
}

bool SimDriver::SetAnalogTestResult(const BYTE *result, DWORD size)
{
    return Control(SIMCTL_SET_ANALOG_RESULT, result, size, nullptr, 0);
}

bool SimDriver::LeaveResultUnfilled(bool unfilled)
{
    BYTE flag = unfilled ? 1 : 0;
    return Control(SIMCTL_SET_RESULT_UNFILLED, &flag, 1, nullptr, 0);
}

bool SimDriver::ClearJournal() { return Control(SIMCTL_CLEAR_JOURNAL, nullptr, 0, nullptr, 0); }

std::vector<SimEntry> SimDriver::Journal()
{
    // Static, so the journal buffer is not on the stack; calls from two threads share it.
    static SimJournal journal;
    std::vector<SimEntry> entries;
    if (!Control(SIMCTL_GET_JOURNAL, nullptr, 0, &journal, sizeof journal))
        return entries;
    // Clamped so a reported count above SIM_JOURNAL_MAX never copies past the buffer.
    DWORD n = journal.count < SIM_JOURNAL_MAX ? journal.count : SIM_JOURNAL_MAX;
    entries.assign(journal.entries, journal.entries + n);
    return entries;
}

bool SimDriver::Handles(SimHandles *handles)
{
    *handles = {};
    return Control(SIMCTL_GET_HANDLES, nullptr, 0, handles, sizeof *handles);
}

bool SimDriver::HandlesOnceClosed(SimHandles *handles, DWORD ms)
{
    // Polls every 20 ms while reads succeed and handles stay open; after `ms` it returns true with
    // figures that still show open handles.
    for (DWORD start = GetTickCount(); Handles(handles) && handles->open != 0; Sleep(20)) {
        if (GetTickCount() - start >= ms)
            return true;
    }
    // Reached when a read failed or no handle is open; one more read gives the result.
    return Handles(handles);
}
