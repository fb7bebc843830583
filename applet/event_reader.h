// The debug page's event reader: a worker thread that reads touch events
// from the driver and hands the lines to the page's thread, which alone
// changes the list and the overrun indicator.
#pragma once
#include "classlib.h"
#include "debug_line_queue.h"

// Posted to the page when lines wait in the hand-over (once until taken).
constexpr UINT WM_DEBUG_LINES = WM_APP + 0x44;

// How long the reader waits between attempts to open a device that went away.
constexpr DWORD kReopenPauseMs = 500;

// Shared between the page and its reader; only `run` and `exitBeep` are
// written by the page while the reader runs, and `page` when it lets go.
struct DebugThreadBlock {
    CListBox *list;
    CButton *overrun;
    LONG exitBeep;      // 1 when "EXIT Beep" was checked at start
    volatile LONG run;  // 1 while the reader is to go on; written with interlocked calls
    HWND volatile page; // told of waiting lines with WM_DEBUG_LINES; nullptr once the page let go
    DebugHandOver *handOver;
    HWND listWindow;    // owner of the memory box (nullptr: the list's); the reader never touches `list`
};

// The reader: reads events until `run` is cleared (with `stop` set, which
// ends a request the driver holds or a pause). A failed request is asked
// again at once, a run of them at a slowing pace (RetryPauseMs). When the
// device goes away it lists that once, opens it again every kReopenPauseMs
// while `run` holds, and lists its return once a request on the new handle
// does not fail as a lost device's does. A device that cannot be opened at
// the start is listed as such and ends the reader. Returns 0.
UINT EventReaderThread(void *block);

// On the page's thread: takes what the reader queued into the list and the
// indicator, then selects the last line. `gaveUp` (if given) tells whether
// the reader ended because it could not open the device.
size_t ShowQueuedLines(DebugThreadBlock *block, bool *gaveUp = nullptr);

// Tells the reader to end: clears `run` and sets `stop`. Does not wait.
void StopReader(DebugThreadBlock *block);

// Test seam: the beep of overruns and EXIT events (nullptr: MessageBeep).
void SetDebugBeepForTest(BOOL(WINAPI *beep)(UINT type));
