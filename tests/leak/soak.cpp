/*
 * Picks how many cycles a soak runs from the environment, and measures a process around those
 * cycles: SoakMeter reads the process's counts when constructed, and Finish reads them again,
 * prints both readings, and checks them against a SoakBound.
 */
#include "soak.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "window_probe.h"

bool SoakFull()
{
    char text[16] = "";
    // An unset variable yields 0, so only "full", in any letter case, selects the full counts.
    return GetEnvironmentVariableA("TOUCH_SOAK", text, sizeof text) && lstrcmpiA(text, "full") == 0;
}

int SoakCycles(int full, int brief)
{
    if (!SoakFull())
        return brief;
    char text[16] = "";
    const int percent = GetEnvironmentVariableA("TOUCH_SOAK_PERCENT", text, sizeof text) ? atoi(text) : 100;
    // Example: full 1000 at 25 percent gives 250. A zero, negative or non-numeric percent keeps
    // `full`. The long long product avoids int overflow.
    return percent > 0 ? static_cast<int>(static_cast<long long>(full) * percent / 100) : full;
}

SoakMeter::SoakMeter(std::string piece, DWORD pid) : piece_(std::move(piece)), pid_(pid)
{
    before_ = CountProcess(pid_);
    startTick_ = GetTickCount();
    EXPECT_TRUE(before_.ok()) << piece_ << ": no figures for process " << pid_ << " (" << Describe(before_) << ")";
}

void SoakMeter::Finish(const std::string &what, const SoakBound &bound)
{
    // Unsigned DWORD subtraction still gives the right span if the tick count wraps.
    const double seconds = (GetTickCount() - startTick_) / 1000.0;
    ProcessCounts after;
    // Polls for up to 5000 ms until handles and threads fall within the bound. Memory is not
    // waited for. `after` keeps the last reading either way.
    WaitFor([&] {
        after = CountProcess(pid_);
        return after.handles <= before_.handles + bound.handles && after.threads <= before_.threads + bound.threads;
    }, 5000);
    std::printf("[soak] %s: %s in %.1f s\n[soak]   before: %s\n[soak]   after:  %s\n", piece_.c_str(), what.c_str(),
                seconds, Describe(before_).c_str(), Describe(after).c_str());
    std::fflush(stdout);
    ASSERT_TRUE(after.ok()) << piece_ << ": no figures after the run";
    EXPECT_LE(after.handles, before_.handles + bound.handles) << piece_ << ": handles grew";
    EXPECT_LE(after.threads, before_.threads + bound.threads) << piece_ << ": threads grew";
    EXPECT_LE(after.residentKiB, before_.residentKiB + bound.residentKiB) << piece_ << ": memory grew";
}
