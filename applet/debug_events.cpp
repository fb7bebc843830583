#include "debug_events.h"
#include <cstdio>
#include <cstring>

const char kOverrunLine[] = "\t\t\t\t\t\tOVERRUN";

namespace {

struct StatusText {
    unsigned status;
    const char *text;
};

const StatusText kIrTexts[] = {
    {0x00, ""}, {0x01, "WIDE Y"}, {0x04, "WIDE X"}, {0x05, "WIDE X+Y"},
    {0x20, "LED off"}, {0x40, "LED on"}, {EVENT_STATUS_EXIT, "EXIT"},
};

// A resistive frame names no flags but EXIT; anything else is shown as
// unknown, next to its value.
const StatusText kResistiveTexts[] = {
    {0x00, ""},
    {EVENT_STATUS_EXIT, "EXIT"},
};

template <size_t N>
const char *Lookup(const StatusText (&table)[N], unsigned status, const char *otherwise)
{
    for (const StatusText &entry : table)
        if (entry.status == status)
            return entry.text;
    return otherwise;
}

unsigned Word(const BYTE *p) { return p[0] | (p[1] << 8); }

} // namespace

DWORD EventRecordSize(bool infrared) { return infrared ? IR_EVENT_SIZE : RESISTIVE_EVENT_SIZE; }

TouchEvent DecodeEvent(const BYTE *record, bool infrared)
{
    if (infrared)
        return {record[0], record[1], record[2]};
    return {Word(record), Word(record + 2), Word(record + 4)};
}

const char *IrStatusText(unsigned status) { return Lookup(kIrTexts, status, "MULTIPLE"); }

const char *ResistiveStatusText(unsigned status) { return Lookup(kResistiveTexts, status, "UNKNOWN"); }

void FormatEventLine(char *out, size_t size, const TouchEvent &event, const char *text)
{
    snprintf(out, size, "X: %d\tY: %d\tS: %Xh\t%s", static_cast<int>(event.x), static_cast<int>(event.y),
             event.status, text);
}

EventOutcome InterpretEvent(const BYTE *record, bool infrared, bool exitBeepWanted)
{
    EventOutcome outcome = {};
    TouchEvent event = DecodeEvent(record, infrared);
    if (event.status & EVENT_STATUS_OVERRUN) {
        outcome.overrun = true;
        unsigned largest = infrared ? 255 : 4095;
        if (event.x == largest && event.y == largest)
            return outcome;  // the overrun marker itself carries no touch
        event.status &= ~EVENT_STATUS_OVERRUN;
    }
    const char *text = infrared ? IrStatusText(event.status) : ResistiveStatusText(event.status);
    outcome.showLine = true;
    outcome.exitBeep = exitBeepWanted && event.status == EVENT_STATUS_EXIT;
    FormatEventLine(outcome.line, sizeof outcome.line, event, text);
    return outcome;
}

void BuildCommandRecord(BYTE out[COMMAND_RECORD_SIZE], const char *text)
{
    BYTE whole[2 + COMMAND_TEXT_MAX + 1] = {0x1B, 0x40};
    size_t length = strnlen(text, COMMAND_TEXT_MAX);
    memcpy(whole + 2, text, length);
    whole[2 + length] = 0xFF;
    memset(out, 0, COMMAND_RECORD_SIZE);
    size_t used = 2 + length + 1;
    memcpy(out, whole, used < COMMAND_RECORD_SIZE ? used : COMMAND_RECORD_SIZE);
}

bool IsDeviceLost(DWORD error)
{
    // Win32 error numbers; this file also builds without the Windows headers.
    static const DWORD kLost[] = {
        2,     // ERROR_FILE_NOT_FOUND: the device name is gone
        3,     // ERROR_PATH_NOT_FOUND
        5,     // ERROR_ACCESS_DENIED: STATUS_DELETE_PENDING, the device is being removed
        6,     // ERROR_INVALID_HANDLE
        21,    // ERROR_NOT_READY
        22,    // ERROR_BAD_COMMAND: STATUS_INVALID_DEVICE_STATE, the device was stopped
        55,    // ERROR_DEV_NOT_EXIST: a removed device
        433,   // ERROR_NO_SUCH_DEVICE
        1167,  // ERROR_DEVICE_NOT_CONNECTED
        1617,  // ERROR_DEVICE_REMOVED
        4319,  // ERROR_DEVICE_NOT_AVAILABLE
    };
    for (DWORD lost : kLost)
        if (error == lost)
            return true;
    return false;
}

DWORD RetryPauseMs(unsigned failures)
{
    if (failures < 2)
        return 0;
    // 1, 2, 4 ... ms: a driver that fails while a record is on its way is
    // asked again soon, one that keeps failing costs next to nothing.
    unsigned shift = failures - 2;
    if (shift >= 6)
        return kRetryPauseMaxMs;
    DWORD pause = 1u << shift;
    return pause < kRetryPauseMaxMs ? pause : kRetryPauseMaxMs;
}
