// The trial of a new calibration on the test screen: it ends a fixed time
// after the test screen appeared, however often the screen is touched, and
// a line counts the seconds down meanwhile. No window needed.
#pragma once
#include <string>
#include <windows.h>

constexpr UINT_PTR kTrialTimerId = 3;

// Milliseconds left of a trial of `limitMs` after `elapsedMs`; 0: over.
UINT TrialMsLeft(UINT limitMs, DWORD elapsedMs);
// The whole seconds the countdown shows (rounded up: it never shows 0
// while time is left).
UINT TrialSecondsShown(UINT msLeft);
// When the shown number changes next (or the trial ends), in milliseconds.
UINT TrialNextTick(UINT msLeft);
// The countdown line: `format` with its "%u" replaced by `seconds`.
std::wstring CountdownText(const std::wstring &format, UINT seconds);
