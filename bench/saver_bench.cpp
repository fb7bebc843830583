// Benchmark of Dimlume.scr: its CPU time while it only dims and while it is
// dark (it should sit idle), and what its low-level hooks add to every input
// event (Windows removes hooks that are slow).
// Usage: saver_bench [seconds per phase, default 30] [events, default 2000]
#include <windows.h>
#include <cstdio>
#include <cstdlib>

#include "saver_rig.h"
#include "x_input.h"

namespace {
ULONGLONG CpuTime100ns(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return k.QuadPart + u.QuadPart;
}

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Microseconds per injected pointer move (one pixel there and back), as the
// sender sees it: with low-level hooks installed, each waits for them.
double MicrosecondsPerMove(int events)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    double start = Now();
    for (int i = 0; i < events; ++i) {
        input.mi.dx = (i & 1) ? -1 : 1;
        SendInput(1, &input, sizeof input);
    }
    double elapsed = Now() - start;
    PumpFor(100);
    return elapsed * 1e6 / events;
}

// CPU share of one core used by `process` over `seconds`, messages dispatched meanwhile.
double CpuPercent(HANDLE process, int seconds, double *cpuMs)
{
    ULONGLONG before = CpuTime100ns(process);
    double start = Now();
    PumpFor(static_cast<DWORD>(seconds) * 1000);
    double wall = Now() - start;
    *cpuMs = (CpuTime100ns(process) - before) / 1e4;
    return *cpuMs / (wall * 1000.0) * 100.0;
}

bool SawIntensities(SimDriver &sim, std::initializer_list<BYTE> values)
{
    return PumpUntil([&] { return Calls(sim.Journal()) == IntensityCalls(values); }, 8000);
}
}  // namespace

int main(int argc, char **argv)
{
    int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    int events = argc > 2 ? std::atoi(argv[2]) : 2000;
    SimDriver sim;
    if (!sim.ok() || !sim.Reset()) {
        std::printf("simulated driver not reachable\n");
        return 1;
    }
    TargetWindow target;
    MovePointer(GetSystemMetrics(SM_CXSCREEN) / 4, GetSystemMetrics(SM_CYSCREEN) / 2);
    PumpFor(300);
    std::wstring program = CommandBesideTest(L"Dimlume.scr") + L" /s";

    double baseline = MicrosecondsPerMove(events);

    // Dimmed: moves do not end it (mouse movement does not stop the saver).
    WriteSaverSettings({{"Dimlume", "0"}});
    sim.ClearJournal();
    ChildProcess dimmed;
    if (!dimmed.Start(program) || !SawIntensities(sim, {32})) {
        std::printf("saver did not dim\n");
        return 1;
    }
    PumpFor(500);
    double dimmedMs = 0;
    double dimmedPercent = CpuPercent(dimmed.handle(), seconds, &dimmedMs);
    ULONGLONG hookCpuBefore = CpuTime100ns(dimmed.handle());
    double hooked = MicrosecondsPerMove(events);
    double hookCpuUs = (CpuTime100ns(dimmed.handle()) - hookCpuBefore) / 10.0 / events;
    bool stillDimmed = ExitCodePumping(dimmed.handle(), 0) == STILL_ACTIVE;
    XDoTool("click 1");
    DWORD dimmedExit = ExitCodePumping(dimmed.handle(), 5000);

    // Dark: the pointer held away from Wine so the growing window is not left at once.
    PointerGrab grab;
    if (!grab.Hold()) {
        std::printf("no pointer grab\n");
        return 1;
    }
    WriteSaverSettings({{"Dimlume", "1"}, {"DimlumeTime", "0"}});
    sim.ClearJournal();
    ChildProcess dark;
    if (!dark.Start(program) || !SawIntensities(sim, {32, 0, 0})) {
        std::printf("saver did not go dark\n");
        return 1;
    }
    PumpFor(500);
    double darkMs = 0;
    double darkPercent = CpuPercent(dark.handle(), seconds, &darkMs);
    grab.Release();
    DWORD darkExit = ExitCodePumping(dark.handle(), 3000);
    if (darkExit == STILL_ACTIVE) {
        // After the injected moves X may report no enter on release; a real move then ends it.
        XDoTool("mousemove_relative 5 5");
        darkExit = ExitCodePumping(dark.handle(), 5000);
    }

    RemoveSaverSettings();
    std::printf("Dimmed: %.1f ms CPU in %d s = %.3f %% of one core\n", dimmedMs, seconds, dimmedPercent);
    std::printf("Dark:   %.1f ms CPU in %d s = %.3f %% of one core\n", darkMs, seconds, darkPercent);
    std::printf("Hook:   %d pointer moves: %.1f us each with the saver's hooks, %.1f us without "
                "(%.1f us added); saver CPU %.1f us per event; saver %s the moves\n",
                events, hooked, baseline, hooked - baseline, hookCpuUs,
                stillDimmed ? "kept dimming through" : "ENDED on");
    std::printf("Exit codes: %lu after the click, %lu after the grab was released\n", dimmedExit, darkExit);
    return 0;
}
