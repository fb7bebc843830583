// Ending a calibration that nobody touches: a terminal without a keyboard
// whose frame went away must not stay behind the full-screen window.
#pragma once
#include <windows.h>

constexpr UINT kIdleLimitMs = 2 * 60 * 1000;
constexpr UINT_PTR kIdleTimerId = 2;

// The limit from the program's arguments. "--idle-ms=N" with N from 1 to
// the two minutes shortens it, for the tests (and with it the trial of the
// test screen and the time a box waits); the applet starts the program
// without arguments, and anything else leaves the two minutes.
UINT IdleLimitFromArguments(const char *arguments);

// A touch or a key press starts the idle time again; moves do not, since a
// pointer can send them without anyone there.
bool IsUserInput(UINT message);
