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
