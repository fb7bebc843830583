// The applet on a Windows 9x system (this program runs as Windows 98): the
// sheet says so and offers only the pages that need no NT driver.
#include <gtest/gtest.h>

#include "applet_fixture.h"
#include "box_answerer.h"
#include "cpl_entry.h"

namespace {

TEST_F(AppletTest, NineXSystemGetsMessage1AndTwoPages)
{
    ASSERT_EQ(GetVersion() & 0x80000000u, 0x80000000u) << "not running as Windows 9x";
    BoxAnswerer answerer;
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    EXPECT_EQ(session.Tabs(), (std::vector<std::wstring>{L"HW-Configuration", L"Info"}));
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].text,
              L"Wrong Windows version detected !\nTouch-Applet is only usable unter 32-bit Windows !");
    EXPECT_EQ(answerer.Icons()[0], static_cast<UINT>(MB_ICONERROR));
    Forget();
    EXPECT_TRUE(session.Close(true));
    // The closing writes go to the 9x driver with its request numbers.
    EXPECT_EQ(Sent(), (std::vector<Call>{{w9x::INTENSITY, {64}},
                                         {w9x::CONTRAST, {20}},
                                         {w9x::LINE_TIMEOUT, {16}},
                                         {w9x::TOUCH_MODE, {9}},
                                         {w9x::WIDE_AREA, {0}}}));
    EXPECT_EQ(answerer.Boxes().size(), 1u);
}

}  // namespace
