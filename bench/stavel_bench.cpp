// Time Detect (through Stavel.dll) spends on one COM port: without a frame
// and with one, each against the same run with no port at all, so that the
// device enumerations, registry and log around the search drop out. Then a
// port whose open never returns, ahead of the frame's port: the same code
// linked in, with the open of that port held through the serial seam. Only
// the first run tries that port; later runs of the process leave it alone
// while its thread hangs.
// Run through bench/run.sh, which starts the simulated frames on COM21 and COM22.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "detect.h"
#include "recorders.h"
#include "setup_rig.h"
#include "stavel.h"

namespace {

using Entry = void(CALLBACK *)(HWND, HINSTANCE, LPSTR, int);

double Seconds(const LARGE_INTEGER &from, const LARGE_INTEGER &to, const LARGE_INTEGER &freq)
{
    return double(to.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

// Mean time of `rounds` Detect calls with only `port` present (nullptr: none), and the port it reported.
double TimeDetect(Entry detect, const char *port, int rounds, std::string *found)
{
    RemoveTestDevices();
    if (port && MakeDevice(kPortsGuid, "Ports", {}, port).empty())
        return -1;
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    double total = 0;
    for (int i = 0; i < rounds; ++i) {
        QueryPerformanceCounter(&t0);
        detect(nullptr, nullptr, nullptr, SW_SHOW);
        QueryPerformanceCounter(&t1);
        total += Seconds(t0, t1, freq);
    }
    *found = Env("SETUP_DETECT_PORT");
    return total / rounds;
}

struct HeldTimes {
    double first, later;  // the first run; the mean of the others (0 with one round)
};

// `rounds` runs of the linked Detect with `first` and then COM22 (the
// frame): COM21's open never returns, COM29 (no device behind it) fails at once.
HeldTimes TimeHeldOpen(const char *first, int rounds, std::string *found)
{
    RemoveTestDevices();
    if (MakeDevice(kPortsGuid, "Ports", {}, first).empty() || MakeDevice(kPortsGuid, "Ports", {}, "COM22").empty())
        return {-1, -1};
    SerialApi held = Win32SerialApi();
    held.Open = OpenNeverReturning;
    SetDetectSerialApi(&held);
    std::string ports;
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    HeldTimes times = {0, 0};
    for (int i = 0; i < rounds; ++i) {
        QueryPerformanceCounter(&t0);
        Detect(nullptr, nullptr, nullptr, SW_SHOW);
        QueryPerformanceCounter(&t1);
        (i == 0 ? times.first : times.later) += Seconds(t0, t1, freq);
        ports += Env("SETUP_DETECT_PORT") + (i + 1 < rounds ? "," : "");
    }
    SetDetectSerialApi(nullptr);
    *found = ports;
    if (rounds > 1)
        times.later /= rounds - 1;
    return times;
}

}  // namespace

int main(int argc, char **argv)
{
    int rounds = argc > 1 ? atoi(argv[1]) : 10;
    std::string frames = Env("SIMFRAME_DIR");
    if (frames.empty() || rounds < 1) {
        std::printf("usage: bench/run.sh stavel_bench [rounds]  (needs the simulated frames)\n");
        return 1;
    }
    if (!WriteFileText(frames + "\\com21.mode", "silent") || !WriteFileText(frames + "\\com22.mode", "frame 41")) {
        std::printf("cannot steer the simulated frames\n");
        return 1;
    }
    HMODULE lib = LoadLibraryA("Stavel.dll");
    Entry detect = lib ? reinterpret_cast<Entry>(reinterpret_cast<void *>(GetProcAddress(lib, "Detect"))) : nullptr;
    if (!detect) {
        std::printf("Stavel.dll or Detect missing\n");
        return 1;
    }
    ScratchDir dir;  // the log goes here
    std::string none, silent, frame;
    double base = TimeDetect(detect, nullptr, rounds, &none);
    double withoutFrame = TimeDetect(detect, "COM21", rounds, &silent);
    double withFrame = TimeDetect(detect, "COM22", rounds, &frame);
    FreeLibrary(lib);
    std::string afterHeld, afterRefused;
    HeldTimes refused = TimeHeldOpen("COM29", rounds, &afterRefused);
    HeldTimes held = TimeHeldOpen("COM21", rounds, &afterHeld);
    RemoveTestDevices();
    std::string expected;
    for (int i = 0; i < rounds; ++i)
        expected += std::string("22") + (i + 1 < rounds ? "," : "");
    if (base < 0 || withoutFrame < 0 || withFrame < 0 || held.first < 0 || refused.first < 0 || !silent.empty() ||
        frame != "22" || afterHeld != expected || afterRefused != expected || g_heldOpens != 1) {
        std::printf("runs did not go as set up (silent port gave \"%s\", frame port \"%s\", "
                    "after the held open \"%s\", after the refused one \"%s\")\n",
                    silent.c_str(), frame.c_str(), afterHeld.c_str(), afterRefused.c_str());
        return 1;
    }
    std::printf("Detect, mean of %d runs: no port %.1f ms; one port without frame %.1f ms (port %.1f ms); "
                "one port with frame %.1f ms (port %.1f ms)\n",
                rounds, base * 1e3, withoutFrame * 1e3, (withoutFrame - base) * 1e3, withFrame * 1e3,
                (withFrame - base) * 1e3);
    // What the held port costs beyond a port that is refused at once (its
    // list entry, thread and log line alike): the deadline.
    std::printf("port whose open never returns, then the frame's port, first run: %.1f ms (ports %.1f ms); "
                "a port refused at once, then the frame's port: %.1f ms; the held port's own time %.1f ms "
                "(deadline %lu ms); deadline + the run with the frame alone: %.1f ms\n",
                held.first * 1e3, (held.first - base) * 1e3, refused.first * 1e3, (held.first - refused.first) * 1e3,
                static_cast<unsigned long>(kPortDeadlineMs), withFrame * 1e3 + kPortDeadlineMs);
    if (rounds > 1)
        std::printf("later runs, the held port left alone while its thread hangs: %.1f ms (a port refused at "
                    "once: %.1f ms)\n",
                    held.later * 1e3, refused.later * 1e3);
    return 0;
}
