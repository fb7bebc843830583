// The hardware-configuration page: what administrators, service mode and
// others see, the frame search against simulated frames on COM ports (with
// the debug page's reader running too), the bus device's changes, and the
// port field's range.
#include "PSWelmar.h"
#include "applet_state.h"
#include "debug_sim.h"
#include "detect.h"
#include "devices.h"
#include "driver_access.h"
#include "my_panel.h"
#include "pages_fixture.h"
#include "recorders.h"
#include "setup_rig.h"
#include "window_probe.h"

namespace {

bool NotAdmin() { return false; }

class ConfigPageTest : public AppletTest {
protected:
    bool Visible(SheetSession &s, UINT id) { return IsWindowVisible(s.Control(id)) != FALSE; }
    bool Enabled(SheetSession &s, UINT id) { return IsWindowEnabled(s.Control(id)) != FALSE; }
};

struct ViewCase {
    const char *name;
    bool admin, ctrlAtOpen, ctrlAtSwitch;
    bool driverButtons, search;  // the COM field is enabled exactly when the search shows
};

TEST_F(ConfigPageTest, ControlsFollowAdministratorAndServiceMode)
{
    const ViewCase cases[] = {
        {"administrator", true, false, false, false, true},
        {"administrator, Ctrl at opening", true, true, false, true, true},
        {"administrator, Ctrl at page switch", true, false, true, true, true},
        {"non-administrator", false, false, false, false, false},
        {"non-administrator, Ctrl at opening", false, true, false, false, false},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetIsUserAdminForTest(c.admin ? nullptr : NotAdmin);
        CplHost host(c.ctrlAtOpen ? CPlAppletWithCtrl : CPlApplet);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        DWORD thread = SheetThread(session.sheet());
        HoldCtrl(thread, false);
        ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
        if (c.ctrlAtSwitch) {
            // Seen without Ctrl first; Ctrl held while coming back turns service mode on for good.
            EXPECT_FALSE(Visible(session, IDC_DISABLE_DRIVER));
            ASSERT_TRUE(session.SelectPage(L"Info"));
            HoldCtrl(thread, true);
            ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
            HoldCtrl(thread, false);
            ASSERT_TRUE(session.SelectPage(L"Info"));
            ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
        }
        EXPECT_EQ(Visible(session, IDC_TEST_TOUCH_GROUP), c.driverButtons);
        EXPECT_EQ(Visible(session, IDC_DISABLE_DRIVER), c.driverButtons);
        EXPECT_EQ(Visible(session, IDC_ENABLE_DRIVER), c.driverButtons);
        EXPECT_EQ(Visible(session, IDC_FIND), c.search);
        EXPECT_EQ(Visible(session, IDC_FIND_NOTE), c.search);
        EXPECT_EQ(Enabled(session, IDC_COM_PORT), c.search);
        EXPECT_EQ(session.Text(IDC_COM_PORT), L"1");
        // Both follow the page's painting, which comes after its selection.
        EXPECT_TRUE(WaitFor([&] { return Applet().helpContextId == static_cast<DWORD>(IDD_PPCONFIG); }, 3000))
            << "help context " << Applet().helpContextId;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(session.sheet(), IDHELP)));
        EXPECT_TRUE(session.Close(false));
    }
}

TEST_F(ConfigPageTest, DriverButtonsDisableAndEnableTheBusDevice)
{
    std::string bus = MakeDevice(kSystemGuid, "System", {"root\\Olbrec"});
    ASSERT_FALSE(bus.empty());
    g_devices = DeviceLog();
    SetDeviceApi(&kRecordingDevices);
    {
        CplHost host(CPlAppletWithCtrl);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        HoldCtrl(SheetThread(session.sheet()), false);
        ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
        session.Click(IDC_DISABLE_DRIVER);
        session.Click(IDC_ENABLE_DRIVER);
        EXPECT_TRUE(session.Close(false));
    }
    SetDeviceApi(nullptr);
    RemoveTestDevices();
    ASSERT_EQ(g_devices.calls.size(), 2u);
    EXPECT_EQ(g_devices.calls[0].state, static_cast<DWORD>(DICS_DISABLE));
    EXPECT_EQ(g_devices.calls[1].state, static_cast<DWORD>(DICS_ENABLE));
    for (const DeviceCall &call : g_devices.calls)
        EXPECT_EQ(call.instance, bus);
}

std::vector<std::string> g_applyBus;
bool g_disableNow = true, g_enableNow = true;  // whether Windows changes the bus device at once
bool ApplyDisable(const char *id)
{
    g_applyBus.push_back(std::string("disable ") + id);
    return g_disableNow;
}
bool ApplyEnable(const char *id)
{
    g_applyBus.push_back(std::string("enable ") + id);
    return g_enableNow;
}
const BusRestartApi kApplyBus = {ApplyDisable, ApplyEnable, [](DWORD) {}};

TEST_F(ConfigPageTest, EditedPortMarksThePageAndIsCheckedForItsRange)
{
    const int kApply = 0x3021;
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
    HWND page = session.Page();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(session.sheet(), kApply))) << "showing the port is no edit";
    BoxAnswerer boxes;
    SetWindowTextW(session.Control(IDC_COM_PORT), L"256");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(session.sheet(), kApply))) << "an edit marks the page changed";
    session.SelectPage(L"Info");
    ASSERT_TRUE(boxes.WaitForCount(1, 5000));
    EXPECT_EQ(boxes.Boxes()[0].text, L"Please enter an integer between 0 and 255.");
    EXPECT_EQ(session.Page(), page) << "the page stays";
    // Apply with the invalid field: the range message, the page stays, and
    // nothing is saved (no port, no delay, no bus restart).
    ParameterValues values;
    values.dimlumeDelay = 99;  // written by someone else while the sheet is open
    WriteParameters(values);
    SetIsUserAdminForTest([] { return true; });
    g_applyBus.clear();
    SetBusRestartForTest(&kApplyBus);
    session.PressApply();
    ASSERT_TRUE(boxes.WaitForCount(2, 5000));
    EXPECT_EQ(boxes.Boxes()[1].text, L"Please enter an integer between 0 and 255.");
    EXPECT_EQ(session.Page(), page);
    EXPECT_EQ(ParameterValue("COMPortX"), 1);
    EXPECT_EQ(ParameterValue("DimlumeDelay"), 99);
    EXPECT_TRUE(g_applyBus.empty());
    SetBusRestartForTest(nullptr);
    SetIsUserAdminForTest(nullptr);
    SetWindowTextW(session.Control(IDC_COM_PORT), L"255");
    EXPECT_TRUE(session.SelectPage(L"Info"));
    EXPECT_TRUE(session.Close(true));
    EXPECT_EQ(ParameterValue("COMPortX"), 255);
    EXPECT_EQ(boxes.Boxes().size(), 2u);
}

// What the search had done when each call of the bus device came: whether
// the detection had written "HwId", how many boxes had shown, the port field.
struct BusMoment {
    bool hwId;
    size_t boxes;
    std::wstring field;
};
std::vector<BusMoment> g_moments;
BoxAnswerer *g_searchBoxes = nullptr;
HWND g_portField = nullptr;

void NoteBusMoment()
{
    std::string id;
    wchar_t field[16] = L"";
    GetWindowTextW(g_portField, field, 16);
    g_moments.push_back({ReadString(kParams, "HwId", &id), g_searchBoxes ? g_searchBoxes->Boxes().size() : 0, field});
}
CONFIGRET WINAPI DisableAtMoment(DEVINST node, ULONG flags)
{
    NoteBusMoment();
    return kRecordingDevices.DisableDevNode(node, flags);
}
CONFIGRET WINAPI EnableAtMoment(DEVINST node, ULONG flags)
{
    NoteBusMoment();
    return kRecordingDevices.EnableDevNode(node, flags);
}
const DeviceApi kMomentDevices = {kRecordingDevices.SetClassInstallParams, kRecordingDevices.CallClassInstaller,
                                  nullptr, DisableAtMoment, EnableAtMoment};

// The port field's text as the first message box comes up, read on the
// sheet's own thread: the sheet may end as soon as the box is answered.
std::wstring g_fieldAtBox;
LRESULT CALLBACK NoteFieldAtBox(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && sent->message == WM_INITDIALOG && IsMessageBoxWindow(sent->hwnd) &&
        g_fieldAtBox.empty()) {
        wchar_t text[16] = L"";
        GetWindowTextW(g_portField, text, 16);
        g_fieldAtBox = text;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The search against simulated frames on COM21..COM23 (see with-frames.sh).
class SearchTest : public ConfigPageTest {
protected:
    std::string frames, bus;

    void SetUp() override
    {
        ConfigPageTest::SetUp();
        frames = Env("SIMFRAME_DIR");
        ASSERT_FALSE(frames.empty()) << "run through with-frames.sh";
        RemoveTestDevices();
        bus = MakeDevice(kSystemGuid, "System", {"root\\Olbrec"});
        ASSERT_FALSE(bus.empty());
        for (const char *port : {"COM21", "COM22", "COM23"})
            ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, port).empty()) << port;
        g_devices = DeviceLog();
        g_moments.clear();
        SetDeviceApi(&kMomentDevices);
        // A value only SaveSettings writes, so its absence afterwards shows that none ran.
        HKEY key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParametersKeyPath, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        RegDeleteValueA(key, "DimlumeDelay");
        RegDeleteValueA(key, "HwId");
        RegCloseKey(key);
    }
    void TearDown() override
    {
        SetDeviceApi(nullptr);
        SetPortEnumApi(nullptr);
        g_searchBoxes = nullptr;
        g_portField = nullptr;
        RemoveTestDevices();
        ConfigPageTest::TearDown();
    }
    void Mode(int n, const char *mode)
    {
        ASSERT_TRUE(WriteFileText(frames + "\\com" + std::to_string(n) + ".mode", mode));
    }
    std::vector<DWORD> BusStates()
    {
        std::vector<DWORD> states;
        for (const DeviceCall &call : g_devices.calls) {
            EXPECT_EQ(call.instance, bus);
            states.push_back(call.state);
        }
        return states;
    }
};

TEST_F(SearchTest, FrameOnTheSecondPortIsStoredAndTheSheetEnds)
{
    Mode(21, "silent");
    Mode(22, "frame 41");
    Mode(23, "frame 42");
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
    BoxAnswerer boxes;
    g_searchBoxes = &boxes;
    g_portField = session.Control(IDC_COM_PORT);
    g_fieldAtBox.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, NoteFieldAtBox, nullptr, SheetThread(session.sheet()));
    ASSERT_NE(hook, nullptr);
    PostMessageW(session.Page(), WM_COMMAND, MAKEWPARAM(IDC_FIND, BN_CLICKED),
                 reinterpret_cast<LPARAM>(session.Control(IDC_FIND)));
    bool boxShown = WaitFor([&] { return !boxes.Boxes().empty(); }, 15000);
    bool ended = session.WaitForEnd(10000);
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(boxShown);
    EXPECT_TRUE(ended) << "the sheet stays open";
    EXPECT_EQ(g_fieldAtBox, L"22");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"A touch frame was found. Please start the Touch Configuration Program again.");
    EXPECT_EQ(ParameterValue("COMPortX"), 22);
    std::string id;
    EXPECT_TRUE(ReadString(kParams, "HwId", &id));
    EXPECT_EQ(id, "Dravon\\Touch");
    EXPECT_EQ(boxes.Icons()[0], static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(BusStates(), (std::vector<DWORD>{DICS_DISABLE, DICS_ENABLE}));
    // Disabled before the detection; enabled after the field shows the port and before message 5.
    ASSERT_EQ(g_moments.size(), 2u);
    EXPECT_FALSE(g_moments[0].hwId);
    EXPECT_EQ(g_moments[0].field, L"1");
    EXPECT_TRUE(g_moments[1].hwId);
    EXPECT_EQ(g_moments[1].field, L"22");
    EXPECT_EQ(g_moments[1].boxes, 0u);
    EXPECT_EQ(ParameterValue("DimlumeDelay"), -1) << "the sheet ended as cancelled, without saving";
}

TEST_F(SearchTest, NoFrameEnablesTheBusAgainAndLeavesTheSheetOpen)
{
    for (int n : {21, 22, 23})
        Mode(n, "silent");
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
    BoxAnswerer boxes;
    g_searchBoxes = &boxes;
    g_portField = session.Control(IDC_COM_PORT);
    session.Click(IDC_FIND);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"No Touch frame was found. Check the connection to the touch frame.");
    EXPECT_EQ(boxes.Icons()[0], static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(ParameterValue("COMPortX"), 0);
    EXPECT_EQ(BusStates(), (std::vector<DWORD>{DICS_DISABLE, DICS_ENABLE}));
    ASSERT_EQ(g_moments.size(), 2u);
    EXPECT_EQ(g_moments[1].boxes, 0u) << "enabled again before message 10";
    EXPECT_FALSE(session.WaitForEnd(300));
    EXPECT_TRUE(IsWindow(session.sheet()));
    EXPECT_EQ(session.Text(IDC_COM_PORT), L"1") << "the field keeps its port";
    EXPECT_TRUE(session.Close(false));
}

// A search that could not list every port stores nothing, and the page says
// that it could not run, not that there is no frame.
TEST_F(SearchTest, SearchThatCouldNotRunSaysSo)
{
    Mode(21, "frame 41");
    g_portEnum = PortEnumLog();
    g_portEnum.failFrom = 1;
    SetPortEnumApi(&kSteeredPortEnum);
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
    BoxAnswerer boxes;
    session.Click(IDC_FIND);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"The search could not run: not every serial port could be listed or checked. "
                                     L"Nothing was changed; please try again.");
    EXPECT_EQ(ParameterValue("COMPortX"), 1) << "nothing stored";
    std::string id;
    EXPECT_FALSE(ReadString(kParams, "HwId", &id));
    EXPECT_EQ(BusStates(), (std::vector<DWORD>{DICS_DISABLE, DICS_ENABLE}));
    EXPECT_EQ(session.Text(IDC_COM_PORT), L"1");
    EXPECT_TRUE(session.Close(false));
}

// Handles open on the driver at each call of the bus device.
std::vector<unsigned long> g_openAtBus;
CONFIGRET WINAPI NoteOpenHandles(DEVINST node, ULONG flags)
{
    SimDriver sim;
    SimHandles handles = {};
    sim.Handles(&handles);
    g_openAtBus.push_back(handles.open);
    return kRecordingDevices.DisableDevNode(node, flags);
}

// Find and "Disable Driver" while the debug page reads, the driver failing
// or holding its requests: the page's reader has ended and closed its handle
// before the bus device is disabled, and the page shows it idle.
TEST_F(SearchTest, BusDeviceGoesOnlyAfterTheDebugReaderClosedItsHandle)
{
    // No frame, and each port done after one complete reply (no 400 ms of silence).
    for (int n : {21, 22, 23})
        Mode(n, "frame 00");
    const DeviceApi handleDevices = {kRecordingDevices.SetClassInstallParams, kRecordingDevices.CallClassInstaller,
                                     nullptr, NoteOpenHandles, kRecordingDevices.EnableDevNode};
    SetDeviceApi(&handleDevices);
    const struct {
        const char *name;
        UINT button;
        bool wait;
    } cases[] = {
        {"Find, driver fails at once", IDC_FIND, false},
        {"Find, driver holds the request", IDC_FIND, true},
        {"Disable Driver, driver fails at once", IDC_DISABLE_DRIVER, false},
        {"Disable Driver, driver holds the request", IDC_DISABLE_DRIVER, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_openAtBus.clear();
        debug_sim::DriverMode driver(c.wait);
        ASSERT_TRUE(driver.ok());
        CplHost host(CPlAppletWithCtrl);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        HoldCtrl(SheetThread(session.sheet()), false);
        ASSERT_TRUE(OpenDebugPage(session));
        session.Click(IDC_DEBUG_START);
        if (c.wait) {
            ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 3000));
        }
        ASSERT_TRUE(WaitFor([&] {
            SimHandles handles;
            return sim.Handles(&handles) && handles.open == 1;
        }, 3000)) << "the reader holds the device";
        ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
        BoxAnswerer boxes;
        session.Click(c.button);
        ASSERT_FALSE(g_openAtBus.empty());
        EXPECT_EQ(g_openAtBus[0], 0u) << "a handle of ours was open when the bus device was disabled";
        ASSERT_TRUE(session.SelectPage(L"Debug Touch"));
        EXPECT_TRUE(IsWindowEnabled(session.Control(IDC_DEBUG_START)));
        EXPECT_FALSE(IsWindowEnabled(session.Control(IDC_DEBUG_STOP)));
        EXPECT_TRUE(session.Close(false));
    }
}

// A change of the bus device that Windows refuses now (a driver with open
// handles vetoes the stop, a start that needs a restart, no rights) counts as
// failed.
TEST_F(SearchTest, DeviceChangeThatWindowsRefusesCountsAsFailed)
{
    const struct {
        const char *name;
        CONFIGRET result;
    } cases[] = {
        {"at once", CR_SUCCESS},
        {"vetoed", CR_REMOVE_VETOED},
        {"after a restart", CR_NEED_RESTART},
        {"refused", CR_ACCESS_DENIED},
    };
    SetDeviceApi(&kRecordingDevices);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_devices.disableResult = g_devices.enableResult = c.result;
        EXPECT_EQ(DisableDevices("root\\Olbrec"), c.result == CR_SUCCESS);
        EXPECT_EQ(EnableDevices("root\\Olbrec"), c.result == CR_SUCCESS);
    }
    SetDeviceApi(nullptr);
    EXPECT_TRUE(DisableDevices("root\\NoSuchBus")) << "no such device: nothing failed";
}

// Find and "Disable Driver" go on only when the debug page's reader has let
// go of the driver and Windows stopped the bus device at once; otherwise
// they change nothing, search nothing and say why.
const wchar_t kDriverInUse[] =
    L"The debug page is still reading from the touch driver, so it cannot be stopped now. Please try again in a moment.";
const wchar_t kNotStopped[] =
    L"Windows cannot stop the touch driver now. Nothing was changed; restart the computer and try again.";

TEST_F(SearchTest, NoSearchWhileTheDriverCannotBeStopped)
{
    Mode(21, "frame 41");
    SetDeviceApi(&kRecordingDevices);
    for (bool readerHolds : {true, false}) {
        SCOPED_TRACE(readerHolds ? "reader will not end" : "stop vetoed");
        ASSERT_TRUE(sim.Reset());
        CplHost host(CPlAppletWithCtrl);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        HoldCtrl(SheetThread(session.sheet()), false);
        if (readerHolds) {
            // The driver holds the reader's requests and never ends their cancel.
            ASSERT_TRUE(debug_sim::SetEventWait(true));
            ASSERT_TRUE(sim.SetCancelDelay(SIM_CANCEL_NEVER));
            ASSERT_TRUE(OpenDebugPage(session));
        }
        for (UINT button : {IDC_FIND, IDC_DISABLE_DRIVER}) {
            SCOPED_TRACE(button == IDC_FIND ? "Find" : "Disable Driver");
            if (readerHolds) {
                ASSERT_TRUE(session.SelectPage(L"Debug Touch"));
                session.Click(IDC_DEBUG_START);
                // A request whose cancel never ends no longer counts as held.
                ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 3000));
            }
            ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
            g_devices = DeviceLog();
            // The driver has handles open (another program's): Windows refuses the stop.
            g_devices.disableResult = readerHolds ? CR_SUCCESS : CR_REMOVE_VETOED;
            BoxAnswerer boxes;
            session.Click(button);
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, readerHolds ? kDriverInUse : kNotStopped);
            // Untouched, or a refused stop followed by a start.
            const std::vector<DWORD> bus = {DICS_DISABLE, DICS_ENABLE};
            EXPECT_EQ(BusStates(), readerHolds ? std::vector<DWORD>() : bus);
            EXPECT_EQ(ParameterValue("COMPortX"), 1) << "no search";
            std::string id;
            EXPECT_FALSE(ReadString(kParams, "HwId", &id));
            EXPECT_EQ(session.Text(IDC_COM_PORT), L"1");
        }
        EXPECT_TRUE(session.Close(false));
        ASSERT_TRUE(sim.Reset());  // ends the held requests
    }
}

// Windows stops the bus device for the search but cannot start it again
// now: the search's own message follows the one that says so.
TEST_F(SearchTest, DriverNotStartedAgainAfterTheSearchIsReported)
{
    Mode(21, "frame 41");
    g_devices.enableResult = CR_NEED_RESTART;
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
    BoxAnswerer boxes;
    PostMessageW(session.Page(), WM_COMMAND, MAKEWPARAM(IDC_FIND, BN_CLICKED),
                 reinterpret_cast<LPARAM>(session.Control(IDC_FIND)));
    EXPECT_TRUE(session.WaitForEnd(15000));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"Windows cannot start the touch driver again now. Touch works again after a restart of the computer.");
    EXPECT_EQ(boxes.Boxes()[1].text, L"A touch frame was found. Please start the Touch Configuration Program again.");
    EXPECT_EQ(ParameterValue("COMPortX"), 21);
    EXPECT_EQ(BusStates(), (std::vector<DWORD>{DICS_DISABLE, DICS_ENABLE}));
}

// Apply with a changed port restarts the bus device only after the reader
// has let go, and says so when the restart cannot happen now; the next save
// tries again.
const wchar_t kPutOff[] = L"The COM port is saved, but the touch driver cannot be restarted now. It uses the new "
                          L"port after a restart of the computer.";

TEST_F(SearchTest, PortChangeSaysWhenTheRestartIsPutOff)
{
    const std::vector<std::string> restart = {"disable root\\Olbrec", "enable root\\Olbrec"};
    const struct {
        const char *name;
        bool readerHolds, disableNow, enableNow;
        bool message;
    } cases[] = {
        {"restarted", false, true, true, false},
        {"disable put off", false, false, true, true},
        {"enable put off", false, true, false, true},
        {"reader will not end", true, true, true, true},
    };
    SetIsUserAdminForTest([] { return true; });
    SetBusRestartForTest(&kApplyBus);
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    PPConfig &config = Applet().currentSheet->m_config;
    BYTE port = 4, loaded = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readerHolds) {
            ASSERT_TRUE(debug_sim::SetEventWait(true));
            ASSERT_TRUE(sim.SetCancelDelay(SIM_CANCEL_NEVER));
            ASSERT_TRUE(OpenDebugPage(session));
            session.Click(IDC_DEBUG_START);
            ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 3000));
        }
        g_applyBus.clear();
        g_disableNow = c.disableNow;
        g_enableNow = c.enableNow;
        BoxAnswerer boxes;
        config.m_comPort = port;  // as the COM port field would
        SendMessageW(session.sheet(), WM_COMMAND, ID_APPLY_NOW, 0);
        EXPECT_EQ(ParameterValue("COMPortX"), port);
        EXPECT_EQ(g_applyBus, c.readerHolds ? std::vector<std::string>() : restart);
        ASSERT_EQ(boxes.Boxes().size(), c.message ? 1u : 0u);
        if (c.message)
            EXPECT_EQ(boxes.Boxes()[0].text, kPutOff);
        else
            loaded = port;
        EXPECT_EQ(config.m_comPortLoaded, loaded) << "kept until a restart took effect, so the next save tries again";
        ++port;
    }
    EXPECT_TRUE(session.Close(false));
    ASSERT_TRUE(sim.Reset());
    g_disableNow = g_enableNow = true;
    SetBusRestartForTest(nullptr);
    SetIsUserAdminForTest(nullptr);
}

// OK lets go of a reader that does not end at once (the driver holds its
// request and never ends the cancel); it still holds the driver. The save
// that follows, and the next sheet's Find, wait for it as for a reader that
// runs, and go on once it has ended.
TEST_F(SearchTest, AReaderLeftRunningOnOkIsWaitedForBeforeTheBusDevice)
{
    for (int n : {21, 22, 23})
        Mode(n, "frame 00");
    SetIsUserAdminForTest([] { return true; });
    SetBusRestartForTest(&kApplyBus);
    g_applyBus.clear();
    ASSERT_TRUE(debug_sim::SetEventWait(true));
    ASSERT_TRUE(sim.SetCancelDelay(SIM_CANCEL_NEVER));
    DWORD reader = 0;
    {
        CplHost host(CPlApplet);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        ASSERT_TRUE(OpenDebugPage(session));
        std::vector<DWORD> before = ThreadIds();
        session.Click(IDC_DEBUG_START);
        std::vector<DWORD> started = NewThreads(before, ThreadIds());
        ASSERT_EQ(started.size(), 1u);
        reader = started[0];
        ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 3000));
        Applet().currentSheet->m_config.m_comPort = 4;  // as the COM port field would
        BoxAnswerer boxes;
        session.PressOk();
        ASSERT_TRUE(session.WaitForEnd(5000));
        EXPECT_EQ(ParameterValue("COMPortX"), 4);
        EXPECT_TRUE(g_applyBus.empty()) << "the bus device restarted under the reader";
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, kPutOff);
    }
    ASSERT_TRUE(ThreadAlive(reader)) << "the reader no longer waits for its request";
    CplHost host(CPlAppletWithCtrl);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    HoldCtrl(SheetThread(session.sheet()), false);
    ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
    {
        SCOPED_TRACE("the reader holds the driver");
        BoxAnswerer boxes;
        session.Click(IDC_FIND);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, kDriverInUse);
        EXPECT_TRUE(BusStates().empty());
    }
    ASSERT_TRUE(sim.Reset());  // which ends the held request
    ASSERT_TRUE(WaitFor([&] { return !ThreadAlive(reader); }, 3000));
    {
        SCOPED_TRACE("the reader has ended");
        BoxAnswerer boxes;
        session.Click(IDC_FIND);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, L"No Touch frame was found. Check the connection to the touch frame.");
        EXPECT_EQ(BusStates(), (std::vector<DWORD>{DICS_DISABLE, DICS_ENABLE}));
    }
    EXPECT_TRUE(session.Close(false));
    SetBusRestartForTest(nullptr);
    SetIsUserAdminForTest(nullptr);
}

}  // namespace
