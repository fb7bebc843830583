// Soak runs of the programs that stay up for days or run again and again:
// the tray tool toggled through its icon and told that the taskbar came
// back, Detect run again and again in one process with a port whose open
// never returns, and the calibration run back to back, ended each time
// another way. Counts: see soak.h.
#include <windows.h>
#include <string>
#include "brennik_fixture.h"
#include "detect.h"
#include "recorders.h"
#include "orvenda_fixture.h"
#include "setup_rig.h"
#include "soak.h"
#include "stavel.h"

namespace {

// --- tray tool ------------------------------------------------------------

constexpr UINT kTrayCallback = WM_APP + 100;
constexpr WPARAM kTrayIconId = 1006;

// A tray message as the shell sends it, waited for: the tool has handled it on return.
bool SendTray(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(dialog, message, wParam, lParam, SMTO_NORMAL, 5000, &result) != 0;
}

using TraySoak = BrennikRun;

TEST_F(TraySoak, TogglesAndTaskbarRestartsKeepTheToolFlat)
{
    HWND dialog = Launch();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 10000)) << "the dialog never hid";
    const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    ASSERT_NE(taskbarCreated, 0u);
    // Each pair swaps the buttons and back.
    auto toggle = [&](int count) {
        for (int i = 0; i < count; ++i)
            if (!SendTray(dialog, kTrayCallback, kTrayIconId, i % 2 ? WM_RBUTTONDOWN : WM_LBUTTONDOWN))
                return false;
        return true;
    };
    auto restartTaskbar = [&](int count) {
        for (int i = 0; i < count; ++i)
            if (!SendTray(dialog, taskbarCreated, 0, 0))
                return false;
        return true;
    };
    ASSERT_TRUE(toggle(20) && restartTaskbar(5));  // warm-up

    const int toggles = SoakCycles(10000, 40) & ~1;
    const int restarts = SoakCycles(100, 20);
    SoakMeter meter("tray tool", tool_.pid());
    ASSERT_TRUE(toggle(toggles)) << "the tool stopped answering";
    ASSERT_TRUE(restartTaskbar(restarts)) << "the tool stopped answering";
    // The toggles were taken: one more swaps the buttons.
    ASSERT_TRUE(toggle(1));
    EXPECT_EQ(SwapState(), 1);
    meter.Finish(std::to_string(toggles + 1) + " toggles, " + std::to_string(restarts) + " \"TaskbarCreated\"");
    Quit(dialog);
}

// --- Detect ---------------------------------------------------------------

// A thread stuck in a port's open is bounded: the port is not tried again
// while that thread lives, so after the first run no thread is added.
TEST(DetectSoak, RunsWithAPortThatNeverAnswersKeepTheProcessFlat)
{
    const std::string frames = Env("SIMFRAME_DIR");
    ASSERT_FALSE(frames.empty()) << "run through with-frames.sh";
    ASSERT_TRUE(WriteFileText(frames + "\\com22.mode", "frame 41"));
    RemoveTestDevices();
    ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, "COM21").empty());
    ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, "COM22").empty());
    ScratchDir dir;  // the log goes here
    SerialApi held = Win32SerialApi();
    held.Open = OpenNeverReturning;
    SetDetectSerialApi(&held);
    auto detect = [](int runs) {
        for (int i = 0; i < runs; ++i) {
            Detect(nullptr, nullptr, nullptr, SW_SHOW);
            if (Env("SETUP_DETECT_PORT") != "22") {
                ADD_FAILURE() << "run " << i << " found \"" << Env("SETUP_DETECT_PORT") << "\"";
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(detect(2)) << "the frame behind the held port was not found";  // warm-up

    const int runs = SoakCycles(100, 24);
    SoakMeter meter("Detect", GetCurrentProcessId());
    ASSERT_TRUE(detect(runs)) << "the frame behind the held port was not found";
    meter.Finish(std::to_string(runs) + " runs, opens of the held port so far " + std::to_string(g_heldOpens));
    EXPECT_EQ(g_heldOpens, 1) << "the held port was tried again while its thread hangs";

    SetDetectSerialApi(nullptr);
    RemoveTestDevices();
}

// --- calibration ----------------------------------------------------------

const ScreenPoint kPoints[4] = {{60, 40}, {45, 725}, {980, 55}, {970, 712}};
const CalibRecord kResult = {36, 0, 4096, 4058, 4060, 4058};
const CalibRecord kPrevious = {100, 110, 3000, 3100, 2900, 2990};
const ScreenPoint kDoor = {768, 384};

class CalibrationSoak : public OrvendaTest {
public:
    // --- the ways to end a run; false when the run did not go as set up ---
    bool EscapeAt1() { return EscapeAfter(0); }
    bool EscapeAt3() { return EscapeAfter(2); }
    bool EscapeBeforeTheLift()
    {
        if (!TouchTargets(3))
            return false;
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kPoints[3].x, kPoints[3].y));
        if (!WaitForCount(nt::BUZZER, 4))
            return false;
        Key(VK_ESCAPE);
        return true;
    }
    // Alt+F4: the default handling of the key posts the close command.
    bool CloseCommandAt2()
    {
        if (!TouchTargets(1))
            return false;
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    // Started with a short idle limit: one touch, then nothing.
    bool IdleDuringTargets() { return TouchTargets(1); }
    bool Door()
    {
        if (!ReachTrial())
            return false;
        Touch(kDoor.x, kDoor.y);
        return true;
    }
    bool EscapeOnTestScreen()
    {
        if (!ReachTrial())
            return false;
        Key(VK_ESCAPE);
        return true;
    }

protected:
    bool EscapeAfter(int taken)
    {
        if (!TouchTargets(taken))
            return false;
        Key(VK_ESCAPE);
        return true;
    }
    // T1 to `count` touched, after the neutral offsets went out.
    bool TouchTargets(int count)
    {
        if (!WaitFor([&] { return Count(nt::RES_OFFSETS) >= 1; }, 5000))
            return false;
        WaitForFirstTarget();
        for (int t = 0; t < count; ++t) {
            Touch(kPoints[t].x, kPoints[t].y);
            if (!WaitForCount(nt::BUZZER, t + 1))
                return false;
        }
        return true;
    }
    // All four and the lift: the result is sent and the test screen shows.
    bool ReachTrial()
    {
        if (!TouchTargets(4))
            return false;
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(kPoints[3].x, kPoints[3].y));
        return WaitFor([&] { return Count(nt::RES_OFFSETS) >= 3; }, 5000);
    }
};

// One way to end a run, and whether the result stays.
struct Ending {
    const char *what;
    const wchar_t *arguments;
    bool keepsResult;
    bool (CalibrationSoak::*act)();
};

TEST_F(CalibrationSoak, RunsBackToBackLeaveRegistryAndDriverAgreeing)
{
    const Ending endings[] = {
        {"Escape during T1", L"", false, &CalibrationSoak::EscapeAt1},
        {"Escape during T3", L"", false, &CalibrationSoak::EscapeAt3},
        {"Escape before the lift after T4", L"", false, &CalibrationSoak::EscapeBeforeTheLift},
        {"Alt+F4 during T2", L"", false, &CalibrationSoak::CloseCommandAt2},
        {"idle end during the targets", L"--idle-ms=1000", false, &CalibrationSoak::IdleDuringTargets},
        {"the door", L"", true, &CalibrationSoak::Door},
        {"Escape on the test screen", L"", true, &CalibrationSoak::EscapeOnTestScreen},
    };
    constexpr int kKinds = sizeof endings / sizeof endings[0];
    auto run = [&](int i) {
        const Ending &e = endings[i % kKinds];
        SCOPED_TRACE(std::string("run ") + std::to_string(i) + ": " + e.what);
        EXPECT_TRUE(sim.ClearJournal());
        UseStoredRecord(kPrevious);
        window = nullptr;
        Start(e.arguments);
        if (!window)
            return false;
        EXPECT_TRUE((this->*e.act)()) << "the run did not go as set up";
        EXPECT_EQ(WaitForEnd(), 0u);
        CalibRecord record = {};
        EXPECT_TRUE(ReadRecord(kNtKey, record));
        EXPECT_EQ(record, e.keepsResult ? kResult : kPrevious);
        EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(record)) << "the driver disagrees with the registry";
        SimHandles handles = {};
        EXPECT_TRUE(sim.Handles(&handles));
        EXPECT_EQ(handles.open, 0u) << "driver handles left open";
        return !HasFailure();
    };
    for (int i = 0; i < kKinds; ++i)  // warm-up: each ending once
        ASSERT_TRUE(run(i));

    const int runs = SoakCycles(100, kKinds);
    SimHandles start = {};
    ASSERT_TRUE(sim.Handles(&start));
    // Each run is a process of its own: what could pile up is in the driver,
    // the registry, or the process that starts the runs.
    SoakMeter meter("calibration (starting process)", GetCurrentProcessId());
    for (int i = 0; i < runs; ++i)
        ASSERT_TRUE(run(i)) << "run " << i;
    SimHandles end = {};
    ASSERT_TRUE(sim.Handles(&end));
    meter.Finish(std::to_string(runs) + " runs; driver opens " + std::to_string(end.opened - start.opened) +
                 ", closes " + std::to_string(end.closed - start.closed));
    EXPECT_EQ(end.opened - start.opened, end.closed - start.closed);
}

}  // namespace
