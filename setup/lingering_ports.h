// Ports whose checking thread outlived its check: a call on the port that
// never returned, or a request whose cancel never completed (Windows keeps
// such a thread until the request ends). Such a port is not tried again while
// its thread lives, so a process keeps at most one such thread per port, and
// at most kLingeringLimit in all. Used by the run's thread only.
#pragma once
#include <windows.h>

constexpr int kLingeringLimit = 256;

// Takes over `thread` and keeps it until it has ended.
void NoteLingering(const char *devicePath, HANDLE thread);
// True while a thread noted for the port has not ended; waits up to `graceMs`
// for one that is about to.
bool StillLingering(const char *devicePath, DWORD graceMs);
// True when no further thread can be noted.
bool LingeringFull();
// The threads noted and not yet seen ended.
int LingeringCount();
// Lets go of every noted thread (a test that leaves hung threads behind).
void ForgetLingeringPorts();
