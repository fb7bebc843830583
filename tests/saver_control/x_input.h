// Real input through the X server for programs under Wine: low-level hooks
// see only what X delivers, not messages posted by a test.
#pragma once
#include <string>

// Runs xdotool with `arguments` (e.g. "click 1") and waits for it; true if it succeeded.
bool XDoTool(const std::string &arguments);

// Moves the pointer to screen position (x, y).
bool MovePointer(int x, int y);

// Holds an X pointer grab for a while: no Wine window sees the pointer, so a
// window that grows under it gets no move. Releasing it is itself the input
// that X reports to the window below (an enter, which Wine turns into a move).
class PointerGrab {
public:
    PointerGrab() = default;
    ~PointerGrab();
    PointerGrab(const PointerGrab &) = delete;
    PointerGrab &operator=(const PointerGrab &) = delete;

    bool Hold();     // true once the grab is held
    bool Release();  // true once the grab is given up

private:
    std::string folder_;  // Unix path of the helper's signal folder
    bool held_ = false;
};
