// The hand-over of a record to the driver and, once confirmed, the registry,
// also when a value cannot be written (Wine's registry refuses none, so a
// writer that refuses one stands in), against the simulated driver through
// the real Pellux.dll.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "calib_apply.h"
#include "sim_driver.h"

namespace {

const CalibRecord kPrevious = {100, 110, 3000, 3100, 2900, 2990};
const ScreenPoint kPoints[4] = {{60, 40}, {45, 725}, {980, 55}, {970, 712}};
const UINT kBoxLimit = 300;

int g_refuse = -1;
int g_writes;

LONG RefusingWriter(HKEY key, const char *name, DWORD value)
{
    if (g_writes++ == g_refuse)
        return ERROR_ACCESS_DENIED;
    return WriteDwordValue(key, name, value);
}

std::vector<unsigned> OffsetsOf(const CalibRecord &r)
{
    return {r.leftMarginX, r.leftMarginY, r.rightMarginX, r.rightMarginY};
}

class ApplyRefusedValue : public testing::Test {
protected:
    SimDriver sim;
    PelluxCalls pellux;

    void SetUp() override
    {
        ASSERT_TRUE(sim.ok());
        ASSERT_TRUE(sim.UseFrame(3, 0x0325));
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, CalibKeyPath(PLATFORM_NT));
        ASSERT_TRUE(BindPellux(pellux));
    }
    void TearDown() override
    {
        ReleasePellux(pellux);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, CalibKeyPath(PLATFORM_NT));
    }
};

// Nothing reaches the registry before the record on trial is confirmed;
// confirmed, it is stored whole, or (a value refused) the previous record
// stays in the registry and goes back to the driver, after a box that
// closed itself.
TEST_F(ApplyRefusedValue, OnlyAConfirmedRecordIsStoredAndOnlyWhole)
{
    const CalibRecord trial = ComputeCalibration(kPoints, 1024, 768);
    const struct {
        const char *what;
        int refused;  // -1: none
        bool previous;
    } cases[] = {
        {"stored", -1, true},           {"stored, no record before", -1, false}, {"first value refused", 0, true},
        {"fourth value refused", 3, true}, {"last value refused", 5, true},      {"no record before", 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, CalibKeyPath(PLATFORM_NT));
        ASSERT_TRUE(sim.SetResistiveOffsets(0, 0, 4095, 4095));
        if (c.previous) {
            ASSERT_EQ(StoreCalibration(PLATFORM_NT, kPrevious), StoreResult::Stored);
            ASSERT_TRUE(sim.SetResistiveOffsets(100, 110, 3000, 3100));
        }
        const CalibPlace place = {PLATFORM_NT, &pellux, nullptr, kBoxLimit, RefusingWriter};
        g_writes = 0;
        g_refuse = c.refused;
        CalibRecord read = {};
        auto registryUntouched = [&] {
            const bool whole = ReadCalibration(PLATFORM_NT, read);
            return whole == c.previous && (!whole || read == kPrevious);
        };

        ASSERT_TRUE(ApplyNeutralState(place));
        EXPECT_TRUE(registryUntouched()) << "the neutral record was stored";
        EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(NeutralRecord()));
        CalibRecord onTrial = {};
        ASSERT_TRUE(TryCalibration(place, kPoints, 1024, 768, onTrial));
        EXPECT_TRUE(onTrial == trial);
        EXPECT_TRUE(registryUntouched()) << "the record on trial was stored";
        EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(trial));
        EXPECT_EQ(g_writes, 0);

        const DWORD start = GetTickCount();
        const bool confirmed = ConfirmCalibration(place, trial);
        if (c.refused < 0) {
            EXPECT_TRUE(confirmed);
            ASSERT_TRUE(ReadCalibration(PLATFORM_NT, read));
            EXPECT_TRUE(read == trial);
            EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(trial));
            continue;
        }
        EXPECT_FALSE(confirmed);
        EXPECT_GE(GetTickCount() - start, kBoxLimit - 50) << "no box shown";
        EXPECT_TRUE(registryUntouched()) << "a part of the record stayed";
        EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(c.previous ? kPrevious : NeutralRecord()));
    }
    g_refuse = -1;
}

}  // namespace
