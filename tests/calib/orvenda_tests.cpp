// Orvenda.exe end to end on the NT family: touches posted to its window as
// mouse messages, results read from the registry and the driver journal.
#include "orvenda_fixture.h"
#include "screenshot.h"

namespace {

// Off the targets on purpose, so that a wrongly taken point shows in the result.
const ScreenPoint kPoints[4] = {{60, 40}, {45, 725}, {980, 55}, {970, 712}};
// left (60+45)/2 = 52 -> 9; top (40+55)/2 = 47 -> 0; right 975 -> clamped 1024;
// bottom 718 -> 761.
const CalibRecord kExpected = {36, 0, 4096, 4058, 4060, 4058};

const Call kNeutralOffsets = {nt::RES_OFFSETS, Words({1, 0, 0, 4095, 4095})};
const Call kBuzz = {nt::BUZZER, {3}};

COLORREF ScreenPixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    COLORREF colour = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return colour;
}

TEST(OrvendaPlatform, RunsAsNtOnTheTestScreen)
{
    ASSERT_EQ(GetVersion() & 0x80000000u, 0u);
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

using Orvenda = OrvendaTest;

TEST_F(Orvenda, CalibratesStoresAndEndsThroughTheExitDoor)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CalibRecord record = {};
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 1; }, 5000));
    // Only a confirmed record is stored: the neutral one goes to the driver only.
    EXPECT_FALSE(ReadRecord(kNtKey, record)) << "neutral record stored";
    EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(NeutralRecord()));

    ASSERT_NO_FATAL_FAILURE(WaitForFirstTarget());
    EXPECT_TRUE(SaveScreenBmp(BesideTest(L"orvenda_target.bmp")));

    // A touch on the vertical centre line and one in T2's quarter while T1
    // is shown: taken as P1, either would show in the result below.
    Touch(512, 100);
    Touch(50, 718);

    ASSERT_NO_FATAL_FAILURE(TouchAllTargets(kPoints, nt::BUZZER));
    // The lifts after T1 to T3, handled before T4's touch, did nothing; the
    // computation waits for the lift after T4.
    EXPECT_EQ(Count(nt::RES_OFFSETS), 1u);

    // The result goes on trial in the driver; the registry gets it only
    // when it is confirmed.
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(kPoints[3].x, kPoints[3].y));
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 3; }, 5000));
    EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(kExpected));
    EXPECT_FALSE(ReadRecord(kNtKey, record)) << "stored before it was confirmed";
    EXPECT_EQ(Sent(), (std::vector<Call>{
                          {nt::VERSION, {}},
                          {nt::FIRMWARE, {}},
                          {nt::VERSION, {}},
                          kNeutralOffsets,
                          kBuzz,
                          kBuzz,
                          kBuzz,
                          kBuzz,
                          {nt::VERSION, {}},
                          {nt::VERSION, {}},  // the library's reset before the new offsets reads it again
                          {nt::RES_OFFSETS, Words({0, 0, 0, 4095, 4095})},
                          {nt::RES_OFFSETS, Words({1, 36, 0, 4096, 4058})},
                      }));

    // Test screen: draw a trace, then look at it.
    Sleep(500);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 300));
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 420));
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(420, 330));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(500, 450));
    Sleep(500);
    EXPECT_TRUE(SaveScreenBmp(BesideTest(L"orvenda_testscreen.bmp")));

    // The door is centred at (768, 384); a lift on its edge does not end the program.
    const ScreenPoint edges[] = {{708, 384}, {828, 384}, {768, 324}, {768, 444}};
    for (const ScreenPoint &e : edges)
        Touch(e.x, e.y);
    EXPECT_EQ(WaitForEnd(1000), kStillRunning) << "a lift on the door's edge ended the program";

    Touch(709, 443);
    EXPECT_EQ(WaitForEnd(), 0u);
    ASSERT_TRUE(ReadRecord(kNtKey, record));
    EXPECT_EQ(record, kExpected);
    EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(kExpected));
}

TEST_F(Orvenda, EscapeOnTheTestScreenEndsWithZero)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 1; }, 5000));
    ASSERT_NO_FATAL_FAILURE(TouchAllTargets(kPoints, nt::BUZZER));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(kPoints[3].x, kPoints[3].y));
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 3; }, 5000));
    const DWORD testScreenShown = GetTickCount();
    Sleep(300);
    // A dot drawn on the test screen is wiped by Space, which ends nothing.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 500));
    ASSERT_TRUE(WaitFor([] { return ScreenPixel(300, 500) == RGB(0, 0, 0); }, 3000)) << "no dot drawn";
    Key(VK_SPACE);
    EXPECT_TRUE(WaitFor([] { return ScreenPixel(300, 500) == RGB(255, 255, 255); }, 3000)) << "not wiped";
    EXPECT_EQ(WaitForEnd(300), kStillRunning);

    // The test screen is also redrawn every 10 seconds from its first drawing,
    // which wipes a trace; Space did not restart that clock.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 500));
    ASSERT_TRUE(WaitFor([] { return ScreenPixel(400, 500) == RGB(0, 0, 0); }, 3000)) << "no dot drawn";
    const DWORD elapsed = GetTickCount() - testScreenShown;
    ASSERT_LT(elapsed, 8500u);
    Sleep(8500 - elapsed);
    EXPECT_EQ(ScreenPixel(400, 500), RGB(0, 0, 0)) << "wiped before 10 seconds";
    EXPECT_TRUE(WaitFor([] { return ScreenPixel(400, 500) == RGB(255, 255, 255); }, 4000))
        << "not wiped about 10 seconds after the test screen appeared";
    Key(VK_ESCAPE);
    EXPECT_EQ(WaitForEnd(), 0u);
    CalibRecord record = {};
    ASSERT_TRUE(ReadRecord(kNtKey, record));
    EXPECT_EQ(record, kExpected);
}

TEST_F(Orvenda, SecondInstanceShowsMessageTenAndLeavesTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 1; }, 5000));
    RunResult second = RunAnswering(CommandLine(), 20000);
    ExpectOneErrorBox(second, 0u, kTextSecond);

    EXPECT_TRUE(child.Running());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(Count(nt::RES_OFFSETS), 1u) << "the second instance touched the driver";
    // The first still takes touches.
    ASSERT_NO_FATAL_FAILURE(WaitForFirstTarget());
    Touch(kPoints[0].x, kPoints[0].y);
    EXPECT_TRUE(WaitForCount(nt::BUZZER, 1));
    Key(VK_ESCAPE);
    EXPECT_EQ(WaitForEnd(), 0u);
}

// The driver key made volatile: Windows (and Wine) refuse to create a
// lasting subkey under a volatile key, so ResistivType cannot be created.
const char kDriverKey[] = "System\\CurrentControlSet\\Services\\Zarvix\\Parameters";

void MakeDriverKeyVolatile()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kDriverKey);
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void RestoreDriverKey()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kDriverKey);
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(key);
}

class OrvendaBlockedKey : public OrvendaTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OrvendaTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(MakeDriverKeyVolatile());
    }
    void TearDown() override
    {
        OrvendaTest::TearDown();
        RestoreDriverKey();
    }
};

// The key is tried before anything changes: the driver keeps the
// calibration in force.
TEST_F(OrvendaBlockedKey, ShowsMessageSixAndEndsWithMinusOneBeforeTheDriverIsTouched)
{
    RunResult r = RunAnswering(CommandLine(), 20000);
    ExpectOneErrorBox(r, 0xFFFFFFFFu, kTextRegistry);
    CalibRecord record;
    EXPECT_FALSE(ReadRecord(kNtKey, record));
    EXPECT_EQ(Count(nt::RES_OFFSETS), 0u);
    EXPECT_EQ(Count(nt::BUZZER), 0u);
}

}  // namespace
