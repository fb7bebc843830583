// Soak runs of the applet in one host process, as service staff leave it
// open for hours: the debug page against a driver that comes and goes, is
// started and stopped, and delivers events for an hour; the frame search
// with a port whose open never returns; Apply and OK with a changed port.
// Counts: see soak.h.
#include <windows.h>
#include <string>
#include "PSWelmar.h"
#include "applet_state.h"
#include "debug_sim.h"
#include "detect.h"
#include "devices.h"
#include "driver_access.h"
#include "event_reader.h"
#include "my_panel.h"
#include "pages_fixture.h"
#include "recorders.h"
#include "setup_rig.h"
#include "soak.h"
#include "window_probe.h"

namespace {

long ListCount(SheetSession &session)
{
    return static_cast<long>(SendMessageW(session.Control(IDC_EVENTS), LB_GETCOUNT, 0, 0));
}

class AppletSoak : public AppletTest {
protected:
    void SetUp() override
    {
        AppletTest::SetUp();
        UseFrame(65);
    }
    void TearDown() override
    {
        debug_sim::SetEventWait(false);
        debug_sim::SetEndlessEvent(nullptr, 0);
        AppletTest::TearDown();
    }
};


// Device away and back: the reader lists the loss, opens the device again
// and lists its return.
TEST_F(AppletSoak, DebugPageDeviceAwayAndBack)
{
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    const DWORD pid = GetCurrentProcessId();
    auto awayAndBack = [&](int cycles) {
        for (int i = 0; i < cycles; ++i) {
            session.Click(IDC_DEBUG_RESET);
            if (!sim.SetGone(true) || !WaitFor([&] { return ListCount(session) >= 1; }, 3000))
                return false;
            if (!sim.SetGone(false) || !WaitFor([&] { return ListCount(session) >= 2; }, kReopenPauseMs + 3000))
                return false;
        }
        return true;
    };
    session.Click(IDC_DEBUG_START);
    // The device goes away only once the reader has it open: gone before the
    // reader's first open, the reader ends instead of waiting for the return.
    const BYTE record[3] = {1, 1, 0};
    ASSERT_TRUE(sim.PushEvent(record, 3));
    ASSERT_TRUE(WaitFor([&] { return ListCount(session) >= 1; }, 3000)) << "the reader lists nothing";
    ASSERT_TRUE(awayAndBack(3)) << "loss or return not listed";  // warm-up
    {
        const int cycles = SoakCycles(1000, 20);
        SoakMeter meter("debug page, device away and back", pid);
        ASSERT_TRUE(awayAndBack(cycles)) << "loss or return not listed";
        meter.Finish(std::to_string(cycles) + " cycles");
    }
    session.Click(IDC_DEBUG_STOP);
    EXPECT_TRUE(session.Close(false));
}

// Start/Stop with the reader in a request the driver holds, which Stop cancels.
TEST_F(AppletSoak, DebugPageStartStop)
{
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    const DWORD pid = GetCurrentProcessId();
    {
        debug_sim::DriverMode held(true);
        ASSERT_TRUE(held.ok());
        auto startStop = [&](int cycles) {
            for (int i = 0; i < cycles; ++i) {
                session.Click(IDC_DEBUG_START);
                if (!WaitFor([] { return debug_sim::EventStats().pending == 1; }, 3000))
                    return false;
                session.Click(IDC_DEBUG_STOP);
                if (!WaitFor([] { return debug_sim::EventStats().pending == 0; }, 3000))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(startStop(3)) << "the reader did not reach the driver or its request stayed";  // warm-up
        const int cycles = SoakCycles(1000, 40);
        SoakMeter meter("debug page, Start/Stop", pid);
        ASSERT_TRUE(startStop(cycles)) << "the reader did not reach the driver or its request stayed";
        meter.Finish(std::to_string(cycles) + " cycles");
    }
    EXPECT_TRUE(session.Close(false));
}

TEST_F(AppletSoak, DebugPageEvents)
{
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    const DWORD pid = GetCurrentProcessId();
    // An hour of events at the most a frame can send: 9600 baud at 11 bits a
    // character is 872 characters a second, and an event is at least its
    // 3-byte record, so at most 290 events a second, 1 044 000 an hour. The
    // driver answers every request with a record; the page lists them all.
    // What the list holds is its content, so the figures are read after Reset.
    const BYTE record[3] = {10, 20, 0};
    ASSERT_TRUE(debug_sim::SetEndlessEvent(record, sizeof record));
    // The events served within a limit that allows 200 a second.
    auto events = [&](unsigned long count) {
        const unsigned long from = debug_sim::EventStats().served;
        session.Click(IDC_DEBUG_START);
        WaitFor([&] { return debug_sim::EventStats().served - from >= count; }, 60000 + count * 5);
        session.Click(IDC_DEBUG_STOP);
        WaitFor([&] { return false; }, 300);  // the last batch reaches the list
        const long listed = ListCount(session);
        session.Click(IDC_DEBUG_RESET);
        EXPECT_GT(listed, 0) << "nothing listed";
        return debug_sim::EventStats().served - from;
    };
    ASSERT_GE(events(500), 500u) << "events not served";  // warm-up
    {
        const unsigned long count = SoakCycles(1044000, 2000);
        SoakMeter meter("debug page, events", pid);
        const unsigned long served = events(count);
        meter.Finish(std::to_string(served) + " events served");
        EXPECT_GE(served, count) << "events not served within the limit";
    }
    ASSERT_TRUE(debug_sim::SetEndlessEvent(nullptr, 0));
    EXPECT_TRUE(session.Close(false));
    SimHandles handles = {};
    ASSERT_TRUE(sim.Handles(&handles));
    EXPECT_EQ(handles.open, 0u) << "driver handles left open";
}

// --- the frame search -------------------------------------------------------

// Finds over COM21 (its open never returns) and COM22 (no frame): each
// ends with "no frame" and the sheet stays open. A thread stuck in the
// open is bounded: the port is not tried again while it lives.
TEST_F(AppletSoak, FindWithAPortThatNeverAnswersStaysBounded)
{
    const std::string frames = Env("SIMFRAME_DIR");
    ASSERT_FALSE(frames.empty()) << "run through with-frames.sh";
    ASSERT_TRUE(WriteFileText(frames + "\\com22.mode", "silent"));
    RemoveTestDevices();
    ASSERT_FALSE(MakeDevice(kSystemGuid, "System", {"root\\Olbrec"}).empty());
    for (const char *port : {"COM21", "COM22"})
        ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, port).empty()) << port;
    g_devices = DeviceLog();
    SetDeviceApi(&kRecordingDevices);
    SerialApi held = Win32SerialApi();
    held.Open = OpenNeverReturning;
    SetDetectSerialApi(&held);
    {
        CplHost host(CPlApplet);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
        BoxAnswerer boxes;
        auto find = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const size_t before = boxes.Boxes().size();
                session.Click(IDC_FIND);
                if (boxes.Boxes().size() != before + 1 ||
                    boxes.Boxes().back().text != L"No Touch frame was found. Check the connection to the touch frame.")
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(find(2)) << "the search did not end with its box";  // warm-up
        const int count = SoakCycles(100, 12);
        SoakMeter meter("applet, Find", GetCurrentProcessId());
        ASSERT_TRUE(find(count)) << "the search did not end with its box";
        meter.Finish(std::to_string(count) + " searches, opens of the held port so far " +
                     std::to_string(g_heldOpens));
        EXPECT_EQ(g_heldOpens, 1) << "the held port was tried again while its thread hangs";
        EXPECT_TRUE(session.Close(false));
    }
    SetDetectSerialApi(nullptr);
    SetDeviceApi(nullptr);
    RemoveTestDevices();
}

// --- Apply and OK with a changed port ----------------------------------------

bool Restarted(const char *) { return true; }
const BusRestartApi kBusRestarts = {Restarted, Restarted, [](DWORD) {}};

// Each cycle types another port; four in five are applied, the fifth is
// taken with OK, which ends the sheet, and the next cycle opens it again.
TEST_F(AppletSoak, ApplyAndOkWithAChangedPortStayFlat)
{
    SetIsUserAdminForTest([] { return true; });
    SetBusRestartForTest(&kBusRestarts);
    int port = 2;
    auto cycles = [&](int count) {
        int done = 0;
        while (done < count) {
            CplHost host(CPlApplet);
            SheetSession session(host);
            if (!session.WaitForSheet() || !session.SelectPage(L"HW-Configuration"))
                return false;
            for (int i = 0; i < 5 && done < count; ++i, ++done) {
                port = port % 250 + 2;
                SetWindowTextW(session.Control(IDC_COM_PORT), std::to_wstring(port).c_str());
                if (i == 4 || done + 1 == count) {
                    if (!session.Close(true))
                        return false;
                } else {
                    session.PressApply();
                }
                if (!WaitFor([&] { return ParameterValue("COMPortX") == port; }, 5000))
                    return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(cycles(5)) << "a port was not saved";  // warm-up
    const int count = SoakCycles(100, 20);
    SoakMeter meter("applet, Apply/OK with a changed port", GetCurrentProcessId());
    ASSERT_TRUE(cycles(count)) << "a port was not saved";
    meter.Finish(std::to_string(count) + " saves (" + std::to_string(count / 5) + " with OK)");
    SimHandles handles = {};
    ASSERT_TRUE(sim.Handles(&handles));
    EXPECT_EQ(handles.open, 0u) << "driver handles left open";
    SetBusRestartForTest(nullptr);
    SetIsUserAdminForTest(nullptr);
}

}  // namespace
