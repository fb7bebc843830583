// The simulated driver's event queue, endless record and command record, as
// the debug page's tests rely on them.
#include <gtest/gtest.h>
#include <vector>
#include "debug_sim.h"
#include "sim_driver.h"

namespace {

constexpr DWORD kReadIrEvent = 0x9C40604C;
constexpr DWORD kReadResistiveEvent = 0x9C406060;
constexpr DWORD kSendCommand = 0x9C40A050;

// One request on \\.\ZARVIX; false when it failed.
bool Request(DWORD code, const void *in, DWORD inSize, void *out, DWORD outSize, DWORD *returned = nullptr)
{
    HANDLE device = CreateFileA("\\\\.\\ZARVIX", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    DWORD count = 0;
    BOOL ok = DeviceIoControl(device, code, const_cast<void *>(in), inSize, out, outSize, &count, nullptr);
    CloseHandle(device);
    if (returned)
        *returned = count;
    return ok != FALSE;
}

class SimEvents : public ::testing::Test {
protected:
    SimDriver sim;
    void SetUp() override { ASSERT_TRUE(sim.Reset()); }
    void TearDown() override { sim.Reset(); }
};

TEST_F(SimEvents, QueueAnswersOneRecordPerRequestThenFails)
{
    const BYTE first[3] = {10, 20, 0x14}, second[3] = {255, 255, 0x10};
    ASSERT_TRUE(sim.PushEvent(first, 3));
    ASSERT_TRUE(sim.PushEvent(second, 3));
    BYTE out[3] = {};
    DWORD returned = 0;
    ASSERT_TRUE(Request(kReadIrEvent, nullptr, 0, out, 3, &returned));
    EXPECT_EQ(returned, 3u);
    EXPECT_EQ(std::vector<BYTE>(out, out + 3), std::vector<BYTE>(first, first + 3));
    ASSERT_TRUE(Request(kReadIrEvent, nullptr, 0, out, 3));
    EXPECT_EQ(std::vector<BYTE>(out, out + 3), std::vector<BYTE>(second, second + 3));
    EXPECT_FALSE(Request(kReadIrEvent, nullptr, 0, out, 3));
    EXPECT_FALSE(Request(kReadResistiveEvent, nullptr, 0, out, 3)) << "too small a buffer";
}

TEST_F(SimEvents, EndlessRecordFollowsTheQueueUntilReset)
{
    const BYTE queued[6] = {1, 0, 2, 0, 0x80, 0}, endless[6] = {0x34, 0x12, 0x78, 0x05, 0, 0};
    ASSERT_TRUE(sim.PushEvent(queued, 6));
    ASSERT_TRUE(debug_sim::SetEndlessEvent(endless, 6));
    BYTE out[6] = {};
    ASSERT_TRUE(Request(kReadResistiveEvent, nullptr, 0, out, 6));
    EXPECT_EQ(std::vector<BYTE>(out, out + 6), std::vector<BYTE>(queued, queued + 6));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Request(kReadResistiveEvent, nullptr, 0, out, 6));
        EXPECT_EQ(std::vector<BYTE>(out, out + 6), std::vector<BYTE>(endless, endless + 6));
    }
    ASSERT_TRUE(debug_sim::SetEndlessEvent(nullptr, 0));
    EXPECT_FALSE(Request(kReadResistiveEvent, nullptr, 0, out, 6));
    ASSERT_TRUE(debug_sim::SetEndlessEvent(endless, 6));
    ASSERT_TRUE(sim.Reset());
    EXPECT_FALSE(Request(kReadResistiveEvent, nullptr, 0, out, 6));
}

TEST_F(SimEvents, LastCommandIsKeptWithItsSize)
{
    EXPECT_EQ(debug_sim::Commands().count, 0u);
    BYTE command[17] = {0x1B, 0x40, 'A', 'B', 0xFF};
    HANDLE device = CreateFileA("\\\\.\\ZARVIX", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(device, kSendCommand, command, sizeof command, nullptr, 0, &returned, nullptr));
    CloseHandle(device);
    SimCommands commands = debug_sim::Commands();
    EXPECT_EQ(commands.count, 1u);
    EXPECT_EQ(commands.lastSize, 17u);
    EXPECT_EQ(std::vector<BYTE>(commands.last, commands.last + 17), std::vector<BYTE>(command, command + 17));
}

} // namespace
