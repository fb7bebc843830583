#include "hook_decision.h"
#include "saver_phase.h"

// Message numbers as the hooks receive them (kept here so this file needs no
// system headers).
namespace {
constexpr int kHcAction = 0;
constexpr unsigned kMouseMove = 0x0200, kLButtonDown = 0x0201, kLButtonUp = 0x0202, kRButtonDown = 0x0204,
                   kRButtonUp = 0x0205;
constexpr unsigned kKeyDown = 0x0100, kSysKeyDown = 0x0104;
}

bool MouseEventCloses(int code, unsigned message, int phase, bool mouseMoveStops)
{
    if (code != kHcAction)
        return false;
    switch (message) {
    case kMouseMove:
        // While only dimmed the screen is readable, so moving the pointer is
        // part of reading it unless the user asked otherwise.
        return PhaseSwallowsInput(phase) || mouseMoveStops;
    case kLButtonDown:
    case kLButtonUp:
    case kRButtonDown:
    case kRButtonUp:
        return true;
    default:
        // Double-click, middle button, wheel and extra buttons leave the saver running.
        return false;
    }
}

bool KeyEventCloses(int code, unsigned message)
{
    return code == kHcAction && (message == kKeyDown || message == kSysKeyDown);
}

HookDecision DecideMouseEvent(int code, unsigned message, int phase, bool mouseMoveStops)
{
    bool close = MouseEventCloses(code, message, phase, mouseMoveStops);
    return {close, close && PhaseSwallowsInput(phase)};
}

HookDecision DecideKeyEvent(int code, unsigned message, int phase)
{
    bool close = KeyEventCloses(code, message);
    return {close, close && PhaseSwallowsInput(phase)};
}
