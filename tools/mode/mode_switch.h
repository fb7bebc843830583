// Sets buzzer length and touch mode through the touch API library.
#pragma once

enum class SwitchOutcome {
    NoLibrary,   // pellux.dll could not be loaded
    NoFunction,  // a function the tool needs is missing from it
    NoFrame,     // no driver or frame answered: nothing was set
    ModeSent,    // SetTouchMode was called (whatever it returned)
};

// `report` is called for NoLibrary and NoFunction, before the library is
// released, so the message shows while the tool still holds it.
SwitchOutcome SwitchTouchMode(unsigned buzzerLength, unsigned touchMode, void (*report)(SwitchOutcome));

// The tool's exit code: 1 once SetTouchMode was called, 0 otherwise.
int ExitCodeFor(SwitchOutcome outcome);
