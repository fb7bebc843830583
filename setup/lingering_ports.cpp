/*
 * Keeps a fixed table of ports whose checking thread is still alive, together with the thread
 * handles it owns. Each call first drops threads that have ended, and a port found in the table is
 * not checked again.
 */
#include "lingering_ports.h"
#include "detect.h"

namespace {
struct Lingering {
    char path[kDevicePathSize];
    HANDLE thread;
};
Lingering g_ports[kLingeringLimit];
int g_count = 0;

void Drop(int i)
{
    CloseHandle(g_ports[i].thread);
    // The last entry moves into the freed slot, so order is not kept; DropEnded walks backwards so
    // the moved entry was already checked.
    g_ports[i] = g_ports[--g_count];
}

// Threads that have ended since free their port.
void DropEnded()
{
    for (int i = g_count - 1; i >= 0; --i)
        if (WaitForSingleObject(g_ports[i].thread, 0) == WAIT_OBJECT_0)
            Drop(i);
}

int Find(const char *devicePath)
{
    for (int i = 0; i < g_count; ++i)
        if (lstrcmpiA(g_ports[i].path, devicePath) == 0)
            return i;
    return -1;
}
}  // namespace

void NoteLingering(const char *devicePath, HANDLE thread)
{
    DropEnded();
    // A port is tried only while it has no such thread, and only with room left.
    if (Find(devicePath) >= 0 || g_count == kLingeringLimit) {
        CloseHandle(thread);
        return;
    }
    lstrcpynA(g_ports[g_count].path, devicePath, sizeof g_ports[g_count].path);
    g_ports[g_count].thread = thread;
    ++g_count;
}

bool StillLingering(const char *devicePath, DWORD graceMs)
{
    DropEnded();
    int i = Find(devicePath);
    if (i < 0)
        return false;
    if (WaitForSingleObject(g_ports[i].thread, graceMs) != WAIT_OBJECT_0)
        return true;
    Drop(i);
    return false;
}

bool LingeringFull()
{
    DropEnded();
    return g_count == kLingeringLimit;
}

int LingeringCount() { return g_count; }

void ForgetLingeringPorts()
{
    // Handles are closed without waiting; the threads themselves go on running.
    while (g_count > 0)
        Drop(g_count - 1);
}
