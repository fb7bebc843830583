// What the low-level hooks do with one input event: end the saver, and
// whether the event is then kept from the rest of the system.
#pragma once

struct HookDecision {
    bool close;    // send the close request to the saver window
    bool swallow;  // answer the hook with -1 instead of passing the event on
};

// `code` and `message` as the low-level mouse hook receives them; `phase` is
// the one read after the close request was handled.
HookDecision DecideMouseEvent(int code, unsigned message, int phase, bool mouseMoveStops);

// `code` and `message` as the low-level keyboard hook receives them.
HookDecision DecideKeyEvent(int code, unsigned message, int phase);

// Whether the event closes the saver (the part of the decision taken before
// the close request, so the swallow can use the phase read afterwards).
bool MouseEventCloses(int code, unsigned message, int phase, bool mouseMoveStops);
bool KeyEventCloses(int code, unsigned message);
