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
    ShellExecuteExFn shellExecute = ShellExecuteExW;
    BootOffRights();
};

// Whether this process can change the machine's settings without UAC: an
// administrator, or any user of Windows 9x (which has no rights).
bool AdministratorWithoutUac();

// Installs (`install`) or removes the arrangement; `argument` is the tool's
// own argument text, which an elevated start passes on. The exit code: the
// elevated tool's when one ran, else 0.
int ArrangeBootOff(bool install, const std::string &argument, const BootOffPlaces &places,
                   const BootOffRights &rights);
