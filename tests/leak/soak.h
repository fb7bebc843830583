// Soak runs: a piece warms up, its handles, threads and memory are read, it
// runs its cycles, and they are read again. The suite runs a few dozen
// cycles of each piece; TOUCH_SOAK=full runs the benchmark's counts
// (bench/run.sh soak).
#pragma once
#include <windows.h>
#include <string>
#include "process_counts.h"

// `full` under TOUCH_SOAK=full (TOUCH_SOAK_PERCENT, default 100, scales it
// for a shorter benchmark run), else `brief`.
int SoakCycles(int full, int brief);
bool SoakFull();

// What a piece may keep after its cycles and still count as flat: resident
// memory grows in steps of Wine's heap and of pages touched for the first
// time, so it is allowed a margin; handles and threads are not.
struct SoakBound {
    long handles = 0;
    long threads = 0;
    SIZE_T residentKiB = 4096;
};

class SoakMeter {
public:
    // Takes the figures before the cycles of `piece` in process `pid`.
    SoakMeter(std::string piece, DWORD pid);
    // Reads the figures after `what` (waiting up to 5 s for ended threads
    // and their handles to go), prints both lines and checks them against
    // `bound` (gtest failures).
    void Finish(const std::string &what, const SoakBound &bound = SoakBound());
    const ProcessCounts &before() const { return before_; }

private:
    std::string piece_;
    DWORD pid_;
    ProcessCounts before_;
    DWORD startTick_;
};
