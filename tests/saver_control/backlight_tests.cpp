// The backlight request against the simulated driver.
#include <gtest/gtest.h>

#include "backlight.h"
#include "journal.h"
#include "sim_driver.h"

class Backlight : public ::testing::Test {
protected:
    SimDriver sim;
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << "simulated driver control device not reachable";
        ASSERT_TRUE(sim.Reset());
    }
    void TearDown() override { sim.Reset(); }
};

TEST_F(Backlight, EachRequestOpensTheNtDeviceOnce)
{
    EXPECT_TRUE(SetBacklightIntensity(32));
    EXPECT_TRUE(SetBacklightIntensity(0));
    EXPECT_TRUE(SetBacklightIntensity(64));
    std::vector<SimEntry> journal = sim.Journal();
    std::vector<SimEntry> opens = Opens(journal);
    ASSERT_EQ(opens.size(), 3u);
    for (const SimEntry &open : opens) {
        EXPECT_EQ(open.device, SIM_DEV_NT);
        EXPECT_EQ(open.share, static_cast<unsigned long>(FILE_SHARE_WRITE));
    }
    std::vector<Call> expected = {{nt::INTENSITY, {32}}, {nt::INTENSITY, {0}}, {nt::INTENSITY, {64}}};
    EXPECT_EQ(Calls(journal), expected);
    // Open, request, open, request: no handle is kept between requests.
    ASSERT_EQ(journal.size(), 6u);
    for (size_t i = 0; i < journal.size(); ++i)
        EXPECT_EQ(journal[i].kind, i % 2 == 0 ? SIM_KIND_OPEN : SIM_KIND_IOCTL) << i;
    EXPECT_EQ(sim.Frame().intensity, 64);
}

TEST_F(Backlight, FailuresReportFalse)
{
    ASSERT_TRUE(sim.FailRequest(nt::INTENSITY, 1));
    EXPECT_FALSE(SetBacklightIntensity(32));
    EXPECT_TRUE(SetBacklightIntensity(32));

    ASSERT_TRUE(sim.ClearJournal());
    ASSERT_TRUE(sim.RefuseOpens(true));
    EXPECT_FALSE(SetBacklightIntensity(0));
    EXPECT_TRUE(Calls(sim.Journal()).empty());
}

namespace {
// Brings the device back after a pause, as a re-enumerated adapter does:
// the driver there again, or the removed device.
DWORD g_awayMs = 0;
bool g_removed = false;
DWORD WINAPI ComeBackLater(void *)
{
    Sleep(g_awayMs);
    SimDriver sim;
    return (g_removed ? sim.SetGone(false) : sim.RefuseOpens(false)) ? 0 : 1;
}
}  // namespace

// The restore when the saver ends: tried again while it fails, for about a
// second in all, however long each try takes.
TEST_F(Backlight, RestoreIsTriedAgainForAboutASecond)
{
    struct Row {
        const char *name;
        long failures;    // intensity requests that fail first (-1: all)
        DWORD awayMs;     // the device is away this long at first
        bool removed;     // away as a removed device (else: the driver refuses opens)
        DWORD delayMs;    // each request takes this long
        bool restored;
        size_t minRequests, maxRequests;
        DWORD minMs, maxMs;
    } rows[] = {
        {"answers at once", 0, 0, false, 0, true, 1, 1, 0, 300},
        {"fails three times", 3, 0, false, 0, true, 4, 4, 3 * kRestorePauseMs - 10, 900},
        {"fails throughout", -1, 0, false, 0, false, 5, 11, kRestoreBudgetMs - 2 * kRestorePauseMs,
         kRestoreBudgetMs + 300},
        {"no driver for 400 ms", 0, 400, false, 0, true, 1, 1, 390, 900},
        {"removed for 400 ms", 0, 400, true, 0, true, 1, 1, 390, 900},
        {"removed for longer", 0, 3000, true, 0, false, 0, 0, kRestoreBudgetMs - 2 * kRestorePauseMs,
         kRestoreBudgetMs + 300},
        {"slow, fails once", 1, 0, false, 300, true, 2, 2, 690, 1200},
        {"slow, fails throughout", -1, 0, false, 300, false, 2, 2, 590, kRestoreBudgetMs + 300},
        {"a second a request, fails", -1, 0, false, 1000, false, 1, 1, 990, 1500},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(sim.Reset());
        if (row.failures != 0) {
            ASSERT_TRUE(sim.FailRequest(nt::INTENSITY, row.failures));
        }
        HANDLE comeBack = nullptr;
        if (row.delayMs != 0) {
            ASSERT_TRUE(sim.SetDelay(row.delayMs));
        }
        if (row.awayMs != 0) {
            ASSERT_TRUE(row.removed ? sim.SetGone(true) : sim.RefuseOpens(true));
            g_awayMs = row.awayMs;
            g_removed = row.removed;
            comeBack = CreateThread(nullptr, 0, ComeBackLater, nullptr, 0, nullptr);
            ASSERT_NE(comeBack, nullptr);
        }
        DWORD start = GetTickCount();
        EXPECT_EQ(RestoreFullIntensity(), row.restored);
        DWORD took = GetTickCount() - start;
        EXPECT_GE(took, row.minMs);
        EXPECT_LE(took, row.maxMs);
        std::vector<Call> calls = Calls(sim.Journal());
        EXPECT_GE(calls.size(), row.minRequests);
        EXPECT_LE(calls.size(), row.maxRequests);
        for (const Call &call : calls)
            EXPECT_EQ(call, (Call{nt::INTENSITY, {64}}));
        if (row.restored) {
            EXPECT_EQ(sim.Frame().intensity, 64);
        }
        if (comeBack != nullptr) {
            WaitForSingleObject(comeBack, 5000);
            CloseHandle(comeBack);
        }
    }
}
