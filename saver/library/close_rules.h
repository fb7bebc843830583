// When the screen-saver library's default processing ends the saver: plain
// decisions, so they are tested without a window.
#pragma once
#include <windows.h>

// What the library remembers between messages.
struct SaverWatch {
    POINT cursor = {0, 0};    // recorded at window creation, again after each closing move
    BYTE acLineStatus = 255;  // AC line status at start (255: unknown), updated on each change event
};

// A move ends the saver once the cursor is more than 4 pixels (horizontal plus
// vertical distance) away from the recorded position.
bool MovedBeyondThreshold(POINT recorded, POINT now);

// WM_POWERBROADCAST ends the saver for every event except a resume event
// whose lParam has bit 0 set, and a power-status change that leaves the AC
// line status as recorded.
bool PowerBroadcastCloses(WPARAM event, LPARAM data, BYTE acLineNow, BYTE acLineRecorded);

// Whether the default processing (outside preview) asks the window to close
// on this message: keys, buttons, moves beyond the threshold, loss of
// activation and the power messages. `cursorNow` and `acLineNow` are the
// current cursor position and AC line status; `watch` is updated as the
// library does (a closing move is recorded anew, each status change recorded).
bool DefaultProcCloses(UINT message, WPARAM wParam, LPARAM lParam, POINT cursorNow, BYTE acLineNow,
                       SaverWatch &watch);
