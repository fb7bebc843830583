// Long runs through the shipped libraries: once they have done their work many
// times over, no handle is left open on the driver, and the process's handle
// count and private bytes are back where they were after a first warm-up round.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "pellux_lib.h"
#include "requests.h"
#include "setup_rig.h"
#include "sim_driver.h"

namespace {

// What the process may have gained over a whole run and still count as "back
// where it started": a handle or two that Wine may open lazily, and heap that
// grows in steps. One leaked handle per hundred calls or per detection, or
// more than 13 bytes per call or 1.3 KiB per detection, exceeds these.
constexpr DWORD kHandleMargin = 2;
constexpr SIZE_T kPrivateMargin = 128 * 1024;

struct ProcessUse {
    DWORD handles = 0;
    SIZE_T privateBytes = 0;
};

// Handles: every handle value the process could hold, asked one by one
// (Wine answers GetProcessHandleCount with 0). Private bytes: the committed
// private pages of the address space, as the system's own counter counts them.
ProcessUse Measure()
{
    ProcessUse use;
    DWORD flags = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            ++use.handles;
    MEMORY_BASIC_INFORMATION region;
    for (const char *address = nullptr;
         VirtualQuery(address, &region, sizeof region) == sizeof region;
         address = static_cast<const char *>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            use.privateBytes += region.RegionSize;
        if (static_cast<const char *>(region.BaseAddress) + region.RegionSize <= address)
            break;  // the top of the address space
    }
    return use;
}

// TOUCH_LEAK_SCALE (percent, default 100) lengthens or shortens the runs,
// for a longer soak by hand.
int Scaled(int count)
{
    char text[16] = "";
    const int percent = GetEnvironmentVariableA("TOUCH_LEAK_SCALE", text, sizeof text) ? atoi(text) : 100;
    return percent > 0 ? static_cast<int>(static_cast<long long>(count) * percent / 100) : count;
}

double Now()
{
    LARGE_INTEGER freq, count;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) / double(freq.QuadPart);
}

class LeakTest : public ::testing::Test {
protected:
    SimDriver sim;
    SimHandles startHandles = {};
    ProcessUse start;
    double startTime = 0;

    void SetUp() override { ASSERT_TRUE(sim.ok()) << "simulated driver control device not reachable"; }

    void Begin()
    {
        ASSERT_TRUE(sim.HandlesOnceClosed(&startHandles));
        EXPECT_EQ(startHandles.open, 0u) << "handles left open on the driver before the run";
        start = Measure();
        startTime = Now();
    }

    // Checks the run; `minOpens` shows that the calls really reached the driver.
    void End(const char *what, unsigned long minOpens)
    {
        const double seconds = Now() - startTime;
        SimHandles end = {};
        ASSERT_TRUE(sim.HandlesOnceClosed(&end));
        const ProcessUse now = Measure();
        std::printf("%s: %.1f s; driver opens %lu, closes %lu, open now %lu; process handles %lu -> %lu, "
                    "private bytes %lu KiB -> %lu KiB\n",
                    what, seconds, end.opened - startHandles.opened, end.closed - startHandles.closed, end.open,
                    static_cast<unsigned long>(start.handles), static_cast<unsigned long>(now.handles),
                    static_cast<unsigned long>(start.privateBytes / 1024),
                    static_cast<unsigned long>(now.privateBytes / 1024));
        EXPECT_EQ(end.open, 0u) << "handles left open on the driver";
        EXPECT_EQ(end.opened - startHandles.opened, end.closed - startHandles.closed);
        EXPECT_GE(end.opened - startHandles.opened, minOpens);
        EXPECT_GT(start.handles, 0u) << "no handle count from the system";
        EXPECT_LE(now.handles, start.handles + kHandleMargin);
        EXPECT_GT(start.privateBytes, 0u) << "no private bytes from the system";
        EXPECT_LE(now.privateBytes, start.privateBytes + kPrivateMargin);
    }
};

// The frame and driver a round runs against; every path of the library
// comes from one of these.
enum class Setting { Infrared, Resistive, OldDriver, NoDriver, FailingRequest, Count };

// All fifteen functions, with arguments in and out of range, and the
// adjustment calls in the orders that take their reset paths. Returns the
// number of calls made.
int CallEveryFunction(const PelluxLib &lib)
{
    lib.RequestDriverVersion();
    lib.RequestFirmwareVersion();
    lib.RequestTouchType();
    lib.SetBuzzerLength(3);
    lib.SetBuzzerLength(999);
    lib.SetIntensity(0);
    lib.SetIntensity(1);
    lib.SetFullIntensity(40);
    lib.SetFullIntensity(200);
    lib.SetFullIntensityI(40, 1);
    lib.SetFullIntensityI(40, 0);
    lib.SetFullIntensityI(10, 1);
    lib.SetContrast(20);
    lib.SetContrast(100);
    lib.SetIRLineTimeout(3);
    lib.SetTouchMode(12);
    lib.SetTouchMode(2);
    lib.SetTouchMode(77);
    lib.SetWideTouchArea(1);
    lib.ResetOffsets();  // nothing set yet
    lib.SetOffsets(1, 2, 300, 400);
    lib.SetOffsets(5, 6, 200, 100);  // resets the earlier offsets first
    lib.ResetOffsets();
    lib.SetClippings(1, 2, 3, 4);
    lib.ResetClippings();
    return 25;
}

bool Apply(SimDriver &sim, Setting setting, int round)
{
    switch (setting) {
    case Setting::Infrared: return sim.UseFrame(65, 0x0203);
    case Setting::Resistive: return sim.UseFrame(5, 0x0203);
    case Setting::OldDriver: return sim.UseFrame(65, 0x0200);
    case Setting::NoDriver: return sim.UseFrame(65, 0x0203) && sim.RefuseOpens(true);
    case Setting::FailingRequest: {
        // A different request fails in each such round, always or once.
        const TouchRequest request = static_cast<TouchRequest>(round % TOUCH_REQUEST_COUNT);
        const DWORD code = RequestCode(request, GetPlatformKind());
        return sim.UseFrame(65, 0x0203) && sim.FailRequest(code, round % 2 ? -1 : 1);
    }
    case Setting::Count: break;
    }
    return false;
}

// One round: the library loaded as its callers load it, every function
// called a few times over against one setting, the library released.
int PelluxRound(SimDriver &sim, int round)
{
    const Setting setting = static_cast<Setting>(round % static_cast<int>(Setting::Count));
    if (!Apply(sim, setting, round / static_cast<int>(Setting::Count)))
        return -1;
    PelluxLib lib;
    if (!lib.complete())
        return -1;
    int calls = 0;
    for (int pass = 0; pass < 4; ++pass)
        calls += CallEveryFunction(lib);
    return calls;
}

TEST_F(LeakTest, PelluxCalls)
{
    // Warm-up: one round of every setting before the start is taken.
    int round = 0;
    for (; round < static_cast<int>(Setting::Count); ++round)
        ASSERT_GT(PelluxRound(sim, round), 0) << "Pellux.dll missing or incomplete, or the simulator refused";
    ASSERT_TRUE(sim.Reset());
    Begin();
    const int target = Scaled(10000);
    int calls = 0;
    while (calls < target) {
        const int made = PelluxRound(sim, round++);
        ASSERT_GT(made, 0) << "round " << round;
        calls += made;
    }
    ASSERT_TRUE(sim.Reset());
    std::printf("%d calls through Pellux.dll in %d rounds\n", calls, round);
    // Most calls open the driver at least once.
    End("Pellux.dll", static_cast<unsigned long>(target / 2));
}

// Detect through the shipped Stavel.dll, on the paths of a run: the port held
// by another program (cannot be opened), a frame that answers, a frame with an
// invalid type, a silent port. The bus device is there to be disabled and
// enabled around each run. Wine takes about half a second for a run, so the
// test makes 50 of them.
struct DetectPhase {
    const char *mode;  // what the frame on COM22 does; nullptr: the test holds the port
    int count;
    const char *port;  // SETUP_DETECT_PORT after the phase
};
const DetectPhase kPhases[] = {
    {nullptr, 44, ""},
    {"frame 41", 4, "22"},
    {"frame 00", 1, ""},
    {"silent", 1, ""},
};

using Entry = void(CALLBACK *)(HWND, HINSTANCE, LPSTR, int);

TEST_F(LeakTest, Detections)
{
    const std::string frames = Env("SIMFRAME_DIR");
    ASSERT_FALSE(frames.empty()) << "run through with-frames.sh";
    ASSERT_TRUE(sim.UseFrame(65, 0x0325));
    RemoveTestDevices();
    ASSERT_FALSE(MakeDevice(kSystemGuid, "System", {"root\\Olbrec"}).empty());
    ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, "COM22").empty());
    ScratchDir dir;  // the log goes here
    HMODULE stavel = LoadLibraryA("Stavel.dll");
    ASSERT_NE(stavel, nullptr);
    Entry detect = reinterpret_cast<Entry>(reinterpret_cast<void *>(GetProcAddress(stavel, "Detect")));
    ASSERT_NE(detect, nullptr);

    auto runPhase = [&](const DetectPhase &phase, int count) {
        HANDLE held = INVALID_HANDLE_VALUE;
        if (phase.mode) {
            EXPECT_TRUE(WriteFileText(frames + "\\com22.mode", phase.mode));
        } else {
            held = CreateFileA("\\\\.\\COM22", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(held, INVALID_HANDLE_VALUE) << "cannot hold COM22";
        }
        for (int i = 0; i < count; ++i)
            detect(nullptr, nullptr, nullptr, SW_SHOW);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(Env("SETUP_DETECT_PORT"), phase.port) << (phase.mode ? phase.mode : "port held");
    };
    for (const DetectPhase &phase : kPhases)  // warm-up
        runPhase(phase, 1);
    Begin();
    int detections = 0;
    for (const DetectPhase &phase : kPhases) {
        const int count = Scaled(phase.count);
        runPhase(phase, count);
        detections += count;
    }
    std::printf("%d detections through Stavel.dll\n", detections);
    End("Stavel.dll", static_cast<unsigned long>(detections));  // each run asks the driver for its version

    FreeLibrary(stavel);
    RemoveTestDevices();
    sim.Reset();
}

}  // namespace
