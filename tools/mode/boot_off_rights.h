// Which way the log-on arrangement is made, by the rights of this process:
// an administrator's steps as they are, a start of the tool once more with
// an administrator's rights, or all or nothing.
#pragma once
#include <string>
#include "boot_off.h"
#include "rights.h"

// What decides the way; the defaults are the system's own, tests swap them.
struct BootOffRights {
    Elevation (*elevation)() = ProcessElevation;
    // Before UAC: whether this process counts as an administrator.
    bool (*administrator)();
    // Whether this run is the tool's own start to elevate: then it never
    // elevates once more.
    bool (*startedToElevate)();
    // The window the elevation prompt belongs to.
    HWND (*promptOwner)();
    ShellExecuteExFn shellExecute = ShellExecuteExW;
    BootOffRights();
};

// Whether this process can change the machine's settings without UAC: an
// administrator, or any user of Windows 9x (which has no rights).
bool AdministratorWithoutUac();

// Whether a run of this tool in the session is waiting for its own start to
// elevate (the mark lives as long as that wait), or the mark's name is held
// by anything else: either way this run must not elevate.
bool ElevationStartPending();

// The tool has no window: the prompt belongs to the window the user works in
// (the one they started the tool from), so that it opens in front of it
// instead of behind it.
HWND ForegroundPromptOwner();

// Installs (`install`) or removes the arrangement; `argument` is the tool's
// own argument text, which an elevated start passes on. At most one
// elevation: a run started to elevate that is still held back by UAC (set,
// not yet in force) takes the way of a refused elevation, and so does a run
// that cannot set the mark that tells its start so. The exit code: the
// elevated tool's when one ran, else 0.
int ArrangeBootOff(bool install, const std::string &argument, const BootOffPlaces &places,
                   const BootOffRights &rights);
