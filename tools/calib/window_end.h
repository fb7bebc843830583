// Messages to the calibration window that end the run, in either phase.
// None of them confirms a calibration on trial: only the door and Escape on
// the test screen do. No window needed.
#pragma once
#include <windows.h>

enum class WindowEnd {
    None,
    Close,       // WM_CLOSE, or the close command (Alt+F4, the system menu, posted or sent)
    SessionEnd,  // log-off, shutdown, restart: nothing may wait on a person
    Gone,        // the window is being destroyed: the loop must not run on without it
};

WindowEnd WindowEndFor(UINT message, WPARAM wParam);
