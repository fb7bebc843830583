// Touch API library on the Windows 9x family: request numbers, the swapped
// firmware bytes of old drivers and the short reset records.
#include "pellux_fixture.h"

namespace {

using Pellux9x = PelluxTest;

// The high bit of GetVersion is set only on the 9x family, and the low byte holds the major
// version, so 4 or more means at least Windows 95.
TEST(PelluxPlatform, RunsAs9x)
{
    DWORD v = GetVersion();
    ASSERT_NE(v & 0x80000000u, 0u) << "the rig must run this program as Windows 98";
    ASSERT_GE(v & 0xFFu, 4u);
}

TEST_F(Pellux9x, OldDriverSendsFirmwareBytesSwapped)
{
    // Each read sends the firmware request and then the version request, and the version decides
    // whether the two bytes are swapped, so both calls still return type 65 and firmware 0x25.
    Use(65, 0x0200, 0x25);  // the simulated 9x driver up to 0x0200 sends firmware first
    EXPECT_EQ(lib->RequestTouchType(), 65);
    EXPECT_EQ(lib->RequestFirmwareVersion(), 0x25);
    EXPECT_EQ(Sent(), (std::vector<Call>{{w9x::FIRMWARE, {}}, {w9x::VERSION, {}},
                                         {w9x::FIRMWARE, {}}, {w9x::VERSION, {}}}));
}

TEST_F(Pellux9x, NewDriverKeepsNtOrder)
{
    Use(65, 0x0325, 0x25);
    EXPECT_EQ(lib->RequestTouchType(), 65);
    EXPECT_EQ(lib->RequestFirmwareVersion(), 0x25);
    EXPECT_EQ(lib->RequestDriverVersion(), 0x0325);
}

TEST_F(Pellux9x, UnreadableVersionMeansSwapped)
{
    Use(65, 0x0325, 0x25);  // sends in NT order ...
    // An unreadable version counts as an old driver, so the bytes are swapped even though this
    // driver sends them in NT order.
    ASSERT_TRUE(sim.FailRequest(w9x::VERSION));
    EXPECT_EQ(lib->RequestTouchType(), 0x25);  // ... but taken as swapped
}

TEST_F(Pellux9x, SettersUseRequestNumbers)
{
    EXPECT_EQ(lib->SetTouchMode(2), 1);
    EXPECT_EQ(lib->SetBuzzerLength(251), 1);
    EXPECT_EQ(lib->SetFullIntensityI(20, 2), 1);
    // The setters use the w9x request numbers but map values as on NT: mode 2 becomes 12 and
    // buzzer 251 becomes 5. Only the first setter reads the type (firmware and then version) and
    // the driver version.
    EXPECT_EQ(Sent(), (std::vector<Call>{{w9x::FIRMWARE, {}}, {w9x::VERSION, {}}, {w9x::VERSION, {}},
                                         {w9x::TOUCH_MODE, {12}}, {w9x::BUZZER, {5}}, {w9x::INTENSITY, {20}}}));
}

TEST_F(Pellux9x, TwoByteIntensityFailsWithoutRequest)
{
    // Flag 1 would need the two-byte intensity record, so the call fails before any type or
    // version read.
    EXPECT_EQ(lib->SetFullIntensityI(40, 1), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Pellux9x, InfraredResetIsTheKindAlone)
{
    ASSERT_EQ(lib->SetOffsets(1, 2, 3, 4), 1);
    Forget();
    ASSERT_EQ(lib->ResetOffsets(), 1);
    // On 9x the infrared reset is the single kind byte 0, not a full record.
    EXPECT_EQ(Sent(), (std::vector<Call>{{w9x::VERSION, {}}, {w9x::IR_OFFSETS, {0}}}));
}

TEST_F(Pellux9x, ResistiveResetIsOneWord)
{
    Use(5, 0x0203);
    ASSERT_EQ(lib->SetClippings(100, 200, 4000, 3000), 1);
    EXPECT_EQ(Sent().back(), (Call{w9x::RES_OFFSETS, Words({3, 100, 200, 4000, 3000})}));
    Forget();
    ASSERT_EQ(lib->ResetClippings(), 1);
    // The resistive set sends kind 3 and four words; the reset sends only the word 2.
    EXPECT_EQ(Sent(), (std::vector<Call>{{w9x::VERSION, {}}, {w9x::RES_OFFSETS, Words({2})}}));
}

TEST_F(Pellux9x, OpensWithNoAccessAndNoSharing)
{
    ASSERT_EQ(lib->SetBuzzerLength(1), 1);
    std::vector<SimEntry> opens = Opens(sim.Journal());
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].device, SIM_DEV_9X);
    EXPECT_EQ(opens[0].share, 0u);
}

}  // namespace
