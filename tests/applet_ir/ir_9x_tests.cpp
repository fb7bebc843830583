// The tests' driver side on Windows 98, where the page never starts a test:
// the line-test and analog-test requests of the 9x driver return the result
// at once. Runs as Windows 98 against the simulated driver's \\.\WELMAR.
#include <gtest/gtest.h>
#include "driver_access.h"
#include "ir_results.h"
#include "ir_test_run.h"
#include "journal.h"
#include "sim_driver.h"

namespace {

std::vector<BYTE> Result(std::initializer_list<BYTE> head)
{
    std::vector<BYTE> result(TEST_RESULT_SIZE, 0);
    std::copy(head.begin(), head.end(), result.begin());
    return result;
}

TEST(IrTest9x, EachTestReadsItsResultWithItsOwnRequestAndNoStart)
{
    SimDriver sim;
    ASSERT_TRUE(sim.Reset());
    ASSERT_EQ(GetPlatformKind(), PLATFORM_9X);
    std::vector<BYTE> line = Result({0xFF, 9, 0, 4, 0xFF, 0}), analog = Result({6, 0xFF, 51, 0xFF, 0xFF, 0});
    ASSERT_TRUE(sim.SetLineTestResult(line.data(), TEST_RESULT_SIZE));
    ASSERT_TRUE(sim.SetAnalogTestResult(analog.data(), TEST_RESULT_SIZE));
    const IrTestDriver driver = {DriverWrite, DriverRead, WaitForTestResult};
    const struct {
        IrTestKind kind;
        DWORD number;
        std::vector<std::wstring> lines;
    } cases[] = {
        {IR_LINE_TEST, w9x::LINE_TEST, {L"Y:    9", L"X:    4"}},
        {IR_ANALOG_TEST, w9x::ANALOG_TEST, {L"X:  6 ->  20%"}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(sim.ClearJournal());
        BYTE result[TEST_RESULT_SIZE];
        DWORD start = GetTickCount();
        ASSERT_EQ(RunIrTest(c.kind, GetPlatformKind(), driver, result), IR_TEST_DONE);
        EXPECT_LT(GetTickCount() - start, 2000u) << "no wait on Windows 98";
        std::vector<SimEntry> journal = sim.Journal();
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_EQ(journal[0].kind, SIM_KIND_OPEN);
        EXPECT_EQ(journal[0].device, SIM_DEV_9X);
        EXPECT_EQ(journal[1].kind, SIM_KIND_IOCTL);
        EXPECT_EQ(journal[1].device, SIM_DEV_9X);
        EXPECT_EQ(journal[1].code, c.number);
        EXPECT_EQ(journal[1].inSize, 0u);
        EXPECT_EQ(journal[1].outSize, TEST_RESULT_SIZE);
        EXPECT_EQ(c.kind == IR_LINE_TEST ? LineTestLines(result) : AnalogTestLines(result), c.lines);
    }

    // A driver that answers without filling the result: the prepared buffer stays.
    ASSERT_TRUE(sim.LeaveResultUnfilled(true));
    BYTE result[TEST_RESULT_SIZE];
    ASSERT_EQ(RunIrTest(IR_LINE_TEST, GetPlatformKind(), driver, result), IR_TEST_DONE);
    EXPECT_EQ(LineTestLines(result), std::vector<std::wstring>{L"All lines O.K."});
    ASSERT_EQ(RunIrTest(IR_ANALOG_TEST, GetPlatformKind(), driver, result), IR_TEST_DONE);
    EXPECT_TRUE(AnalogTestLines(result).empty());
    sim.Reset();
}

}  // namespace
