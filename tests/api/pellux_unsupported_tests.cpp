// Touch API library on a system that is neither NT nor 9x: nothing is sent.
#include "pellux_fixture.h"

namespace {

TEST(PelluxPlatform, RunsAsUnsupported)
{
    DWORD v = GetVersion();
    ASSERT_NE(v & 0x80000000u, 0u);
    ASSERT_LT(v & 0xFFu, 4u) << "the rig must run this program as Windows 3.1";
}

using PelluxUnsupported = PelluxTest;

TEST_F(PelluxUnsupported, EveryFunctionFailsWithoutOpeningTheDevice)
{
    EXPECT_EQ(lib->RequestDriverVersion(), 0);
    EXPECT_EQ(lib->RequestFirmwareVersion(), 0);
    EXPECT_EQ(lib->RequestTouchType(), 0);
    EXPECT_EQ(lib->SetBuzzerLength(1), 0);
    EXPECT_EQ(lib->SetIntensity(1), 0);
    EXPECT_EQ(lib->SetFullIntensity(1), 0);
    EXPECT_EQ(lib->SetFullIntensityI(40, 1), 0);
    EXPECT_EQ(lib->SetFullIntensityI(40, 0), 0);
    EXPECT_EQ(lib->SetContrast(1), 0);
    EXPECT_EQ(lib->SetIRLineTimeout(1), 0);
    EXPECT_EQ(lib->SetTouchMode(9), 0);
    EXPECT_EQ(lib->SetWideTouchArea(1), 0);
    EXPECT_EQ(lib->SetOffsets(1, 2, 3, 4), 0);
    EXPECT_EQ(lib->SetClippings(1, 2, 3, 4), 0);
    EXPECT_EQ(lib->ResetOffsets(), 0);
    EXPECT_EQ(lib->ResetClippings(), 0);
    EXPECT_TRUE(sim.Journal().empty());
}

}  // namespace
