// What a process holds, read the same way for this process or another one:
// its handles, its threads and its memory. Wine answers
// GetProcessHandleCount with 0, so the handles come from the system's list
// of every handle with its owner's id.
#pragma once
#include <windows.h>
#include <string>

struct ProcessCounts {
    long handles = -1;       // -1: not readable
    long threads = -1;
    SIZE_T residentKiB = 0;  // working set: the resident size of the process
    SIZE_T privateKiB = 0;   // committed private memory
    bool ok() const { return handles > 0 && threads > 0 && residentKiB > 0; }
};

ProcessCounts CountProcess(DWORD pid);

// "handles 44, threads 5, resident 20480 KiB, private 9000 KiB"
std::string Describe(const ProcessCounts &counts);
