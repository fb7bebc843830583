// The bus device is stopped for a search (Detect, the applet's Find and port
// change) so that its driver lets go of the port. A process that ends before
// it starts the device again (a kill, a crash, a power cut) must not leave
// the terminal without touch: Windows itself runs the device again at its
// next start. Wine keeps no device state, so a small model of Windows'
// bookkeeping stands behind the device seam, and the test cuts the run short
// at the moment the search opens its port.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <windows.h>
#include <setupapi.h>
#include <cfgmgr32.h>
#include "detect.h"
#include "devices.h"
#include "log.h"
#include "recorders.h"
#include "setup_rig.h"
#include "stavel.h"

namespace {

// What Windows keeps of the device, by its documentation: a property change
// to disabled or stopped (DICS_DISABLE in either scope, DICS_STOP) goes into
// the device's configuration flags and outlives a restart, and is put off to
// the restart while a driver's handles are open. CM_Disable_DevNode outlives
// a restart only with CM_DISABLE_PERSIST; without CM_DISABLE_ABSOLUTE a
// driver with open handles vetoes it, and nothing changes.
struct BusState {
    bool running = true;
    bool disabledForGood = false;
    bool handlesOpen = false;
    void Restart() { running = !disabledForGood; }
};
BusState g_bus;
SP_PROPCHANGE_PARAMS g_change;

BOOL WINAPI ModelSetParams(HDEVINFO, PSP_DEVINFO_DATA, PSP_CLASSINSTALL_HEADER header, DWORD size)
{
    if (size >= sizeof g_change)
        g_change = *reinterpret_cast<SP_PROPCHANGE_PARAMS *>(header);
    return TRUE;
}
BOOL WINAPI ModelCallInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device)
{
    if (function != DIF_PROPERTYCHANGE)
        return kRecordingDevices.CallClassInstaller(function, set, device);
    if (g_change.StateChange == DICS_DISABLE || g_change.StateChange == DICS_STOP) {
        g_bus.disabledForGood = true;
        g_bus.running = g_bus.running && g_bus.handlesOpen;
    } else if (g_change.StateChange == DICS_ENABLE || g_change.StateChange == DICS_START) {
        g_bus.disabledForGood = false;
        g_bus.running = true;
    }
    return TRUE;
}
BOOL WINAPI ModelInstallParams(HDEVINFO, PSP_DEVINFO_DATA, PSP_DEVINSTALL_PARAMS_A params)
{
    params->Flags = g_bus.running && g_bus.disabledForGood ? DI_NEEDRESTART : 0;
    return TRUE;
}
CONFIGRET WINAPI ModelDisable(DEVINST, ULONG flags)
{
    if (g_bus.handlesOpen && !(flags & CM_DISABLE_ABSOLUTE))
        return CR_REMOVE_VETOED;
    g_bus.running = false;
    if (flags & CM_DISABLE_PERSIST)
        g_bus.disabledForGood = true;
    return CR_SUCCESS;
}
CONFIGRET WINAPI ModelEnable(DEVINST, ULONG)
{
    g_bus.running = true;
    g_bus.disabledForGood = false;
    return CR_SUCCESS;
}
const DeviceApi kModelDevices = {ModelSetParams, ModelCallInstaller, ModelInstallParams, ModelDisable, ModelEnable};

// The run ends here: what Windows holds at the first port's open.
BusState g_atCut;
bool g_cut = false;
HANDLE WINAPI CutAtOpen(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how, DWORD flags,
                        HANDLE templ)
{
    if (!g_cut) {
        g_atCut = g_bus;
        g_cut = true;
    }
    return kRecordingSerial.Open(path, access, share, sa, how, flags, templ);
}

class BusStopTest : public ::testing::Test {
protected:
    std::unique_ptr<ScratchDir> dir;
    SerialApi cutting = kRecordingSerial;

    void SetUp() override
    {
        RemoveTestDevices();
        ASSERT_FALSE(MakeDevice(kSystemGuid, "System", {"root\\Olbrec"}).empty());
        ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, "COM21").empty());
        dir = std::make_unique<ScratchDir>();
        SetLogClock(FixedClock);
        g_serial = SerialLog();
        g_devices = DeviceLog();
        g_bus = BusState();
        g_cut = false;
        cutting.Open = CutAtOpen;
        SetDetectSerialApi(&cutting);
        SetDeviceApi(&kModelDevices);
    }
    void TearDown() override
    {
        SetDetectSerialApi(nullptr);
        SetDeviceApi(nullptr);
        SetLogClock(nullptr);
        RemoveTestDevices();
        dir.reset();
    }
};

TEST_F(BusStopTest, SearchCutShortLeavesTheBusDeviceToRunAfterARestart)
{
    Detect(nullptr, nullptr, nullptr, SW_SHOW);
    ASSERT_TRUE(g_cut) << "the search opened no port";
    EXPECT_FALSE(g_atCut.running) << "the driver still held the port during the search";
    BusState restarted = g_atCut;
    restarted.Restart();
    EXPECT_TRUE(restarted.running) << "a run ended during the search leaves touch off for good";
    // Run to its end, the search starts the device itself.
    EXPECT_TRUE(g_bus.running);
    EXPECT_FALSE(g_bus.disabledForGood);
}

// The applet's Find and port change stop the device with the same call, and a
// stop refused for open handles (the debug page, a program using the touch
// API) must not wait for the restart to take effect then.
TEST_F(BusStopTest, StopOfTheAppletAndARefusedStopEndWithTheRestart)
{
    for (bool handlesOpen : {false, true}) {
        SCOPED_TRACE(handlesOpen ? "driver has handles open" : "driver free");
        g_bus = BusState();
        g_bus.handlesOpen = handlesOpen;
        EXPECT_EQ(DisableDevices("root\\Olbrec"), !handlesOpen);
        EXPECT_EQ(g_bus.running, handlesOpen);
        g_bus.Restart();
        EXPECT_TRUE(g_bus.running);
    }
}

}  // namespace
