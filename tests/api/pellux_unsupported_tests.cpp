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
    ExpectEveryFunctionFails();
    EXPECT_TRUE(sim.Journal().empty());
}

}  // namespace
