// The hand-over of a record to the registry and the driver when a value
// cannot be written (Wine's registry refuses none, so a writer that refuses
// one stands in), against the simulated driver through the real Pellux.dll.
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

// Whichever value is refused, at the start or with the result, the run
// ends with the record before it in the registry and in the driver, after
// a box that closed itself.
TEST_F(ApplyRefusedValue, ThePreviousRecordStaysInForce)
{
    const struct {
        const char *what;
        bool atResult;  // false: the neutral record is refused
        int refused;
        bool previous;
    } cases[] = {
        {"neutral, first value", false, 0, true},  {"neutral, last value", false, 5, true},
        {"neutral, no record before", false, 3, false}, {"result, first value", true, 0, true},
        {"result, fourth value", true, 3, true},  {"result, last value", true, 5, true},
        {"result, no record before", true, 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, CalibKeyPath(PLATFORM_NT));
        ASSERT_TRUE(sim.SetResistiveOffsets(0, 0, 4095, 4095));
        if (c.previous) {
            ASSERT_EQ(StoreCalibration(PLATFORM_NT, kPrevious), StoreResult::Stored);
            ASSERT_TRUE(sim.SetResistiveOffsets(100, 110, 3000, 3100));
        }
        const CalibPlace place = {PLATFORM_NT, &pellux, nullptr, kBoxLimit, c.previous, kPrevious, RefusingWriter};
        g_writes = 0;
        g_refuse = c.atResult ? -1 : c.refused;
        const DWORD start = GetTickCount();
        bool ended = !ApplyNeutralState(place);
        if (c.atResult) {
            ASSERT_FALSE(ended) << "the neutral record was refused";
            g_writes = 0;
            g_refuse = c.refused;
            ended = !ApplyCalibration(place, kPoints, 1024, 768);
        }
        EXPECT_TRUE(ended);
        EXPECT_GE(GetTickCount() - start, kBoxLimit - 50) << "no box shown";

        CalibRecord read = {};
        EXPECT_EQ(ReadCalibration(PLATFORM_NT, read), c.previous);
        if (c.previous) {
            EXPECT_TRUE(read == kPrevious);
        }
        EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(c.previous ? kPrevious : NeutralRecord()));
    }
    g_refuse = -1;
}

}  // namespace
