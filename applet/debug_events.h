// What the debug page makes of the driver's touch event records and of the
// command text, without any window: decoding, status texts, list lines and
// the frame command record.
#pragma once
#include <cstddef>
#include "win_types.h"

constexpr DWORD IR_EVENT_SIZE = 3;         // X, Y, status: one byte each
constexpr DWORD RESISTIVE_EVENT_SIZE = 6;  // X, Y, status: 16-bit little-endian words
constexpr DWORD EVENT_RECORD_MAX = RESISTIVE_EVENT_SIZE;
constexpr DWORD COMMAND_RECORD_SIZE = 17;
constexpr int COMMAND_TEXT_MAX = 17;       // characters read from the command field

constexpr unsigned EVENT_STATUS_OVERRUN = 0x10;
constexpr unsigned EVENT_STATUS_EXIT = 0x80;

struct TouchEvent {
    unsigned x, y, status;
};

// Pure: the record of the frame family (`infrared`: 3 bytes, else 6).
TouchEvent DecodeEvent(const BYTE *record, bool infrared);
DWORD EventRecordSize(bool infrared);

// Pure: the text of a status whose overrun bit is already cleared.
const char *IrStatusText(unsigned status);
const char *ResistiveStatusText(unsigned status);

// The list line that marks an overrun: six tabs, then "OVERRUN".
extern const char kOverrunLine[];

// Pure: "X: %d\tY: %d\tS: %Xh\t%s" into `out` (always terminated).
void FormatEventLine(char *out, size_t size, const TouchEvent &event, const char *text);

// What one record gives, in order: an overrun (beep, indicator, overrun
// line), then, unless it was an overrun at the largest coordinates, one
// event line, with the EXIT beep when asked for.
struct EventOutcome {
    bool overrun;
    bool showLine;
    bool exitBeep;
    char line[64];
};

// Pure.
EventOutcome InterpretEvent(const BYTE *record, bool infrared, bool exitBeepWanted);

// Pure: whether a failed event request's error says that the device went
// away (removed, being removed, stopped, its handle dead). Any other failure
// is asked again (RetryPauseMs).
bool IsDeviceLost(DWORD error);

// The longest pause between two requests that keep failing: a record the
// driver has is still listed within a tenth of a second.
constexpr DWORD kRetryPauseMaxMs = 30;
// Pure: the pause before the next request after `failures` failed ones in an
// unbroken run. Which error a driver gives for "no event now" is not known,
// so every failure counts: the first is asked again at once, a run of them
// slows to one request every kRetryPauseMaxMs, and a success starts anew.
DWORD RetryPauseMs(unsigned failures);

// Pure: 0x1B 0x40, the text (at most COMMAND_TEXT_MAX characters), 0xFF,
// cut to 17 bytes and padded with zeros.
void BuildCommandRecord(BYTE out[COMMAND_RECORD_SIZE], const char *text);

// How long "Send &Message" shows the command field inverted.
constexpr DWORD kCommandFlashMs = 200;
// Pure: whether a wait of `ms` from `start` would see the tick count wrap
// (then the field is not held inverted at all).
inline bool TickWaitWraps(DWORD start, DWORD ms) { return start > 0xFFFFFFFFu - ms; }
