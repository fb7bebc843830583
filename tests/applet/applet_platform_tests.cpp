// The applet on a system that is not of the NT family. Built twice: as
// Windows 98 (the 9x driver takes the closing writes) and, with
// APPLET_WIN31, as Windows 3.1 (unsupported: every driver access shows
// message 1 and nothing reaches a driver). Either way the sheet says so and
// offers only the pages that need no NT driver.
#include <gtest/gtest.h>

#include "applet_fixture.h"
#include "box_answerer.h"
#include "cpl_entry.h"

namespace {

const wchar_t kWrongWindows[] =
    L"Wrong Windows version detected !\nTouch-Applet is only usable unter 32-bit Windows !";

TEST_F(AppletTest, NotNtGetsMessage1AndTwoPages)
{
    const DWORD version = GetVersion();
    ASSERT_EQ(version & 0x80000000u, 0x80000000u) << "not running as a non-NT Windows";
#ifdef APPLET_WIN31
    ASSERT_LT(version & 0xFFu, 4u) << "not running as Windows 3.1";
    // One closing write after the other meets the unsupported platform.
    const size_t closingBoxes = 5;
    const std::vector<Call> closingWrites;
#else
    ASSERT_GE(version & 0xFFu, 4u) << "not running as Windows 9x";
    const size_t closingBoxes = 0;
    // The 9x driver with its request numbers.
    const std::vector<Call> closingWrites = {{w9x::INTENSITY, {64}},
                                             {w9x::CONTRAST, {20}},
                                             {w9x::LINE_TIMEOUT, {16}},
                                             {w9x::TOUCH_MODE, {9}},
                                             {w9x::WIDE_AREA, {0}}};
#endif
    BoxAnswerer answerer;
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    EXPECT_EQ(session.Tabs(), (std::vector<std::wstring>{L"HW-Configuration", L"Info"}));
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].text, kWrongWindows);
    EXPECT_EQ(answerer.Icons()[0], static_cast<UINT>(MB_ICONERROR));
    Forget();
    EXPECT_TRUE(session.Close(true, 30000));  // each box takes its time to go
    EXPECT_EQ(Sent(), closingWrites);
    EXPECT_TRUE(answerer.WaitForCount(1 + closingBoxes, 5000));
    std::vector<MessageBoxSeen> boxes = answerer.Boxes();
    ASSERT_EQ(boxes.size(), 1 + closingBoxes);
    for (const MessageBoxSeen &box : boxes)
        EXPECT_EQ(box.text, kWrongWindows);
}

}  // namespace
