// A COM port change saved by an administrator restarts the bus device
// through the setup code's device operations; the device-node calls go to a
// recorder, since Wine cannot change a device's state.
#include <gtest/gtest.h>

#include "applet_fixture.h"
#include "applet_state.h"
#include "cpl_entry.h"
#include "devices.h"
#include "driver_access.h"
#include "PSWelmar.h"
#include "recorders.h"
#include "setup_rig.h"

namespace {

TEST_F(AppletTest, AdministratorsPortChangeDisablesAndEnablesTheBusDevice)
{
    RemoveTestDevices();
    std::string bus = MakeDevice(kSystemGuid, "System", {"root\\Olbrec"});
    ASSERT_FALSE(bus.empty());
    MakeDevice(kSystemGuid, "System", {"ROOT\\OLBREC"});  // another case: not the bus
    g_devices = DeviceLog();
    SetDeviceApi(&kRecordingDevices);
    SetIsUserAdminForTest([] { return true; });
    {
        CplHost host(CPlApplet);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        Applet().currentSheet->m_config.m_comPort = 4;  // as the COM port field would
        DWORD start = GetTickCount();
        SendMessageW(session.sheet(), WM_COMMAND, ID_APPLY_NOW, 0);
        EXPECT_GE(GetTickCount() - start, 290u) << "the restart waits 300 ms";
        EXPECT_TRUE(session.Close(false));
    }
    SetDeviceApi(nullptr);
    RemoveTestDevices();
    EXPECT_EQ(ParameterValue("COMPortX"), 4);
    ASSERT_EQ(g_devices.calls.size(), 2u);
    EXPECT_EQ(g_devices.calls[0].function, kDevNodeCall);
    EXPECT_EQ(g_devices.calls[0].state, static_cast<DWORD>(DICS_DISABLE));
    EXPECT_EQ(g_devices.calls[0].instance, bus);
    EXPECT_EQ(g_devices.calls[1].state, static_cast<DWORD>(DICS_ENABLE));
    EXPECT_EQ(g_devices.calls[1].instance, bus);
}

}  // namespace
