// Opening the applet: the CPL messages, the sheet's pages by platform and
// frame, the registry reads and the driver writes at the end.
#include <gtest/gtest.h>

#include "applet_fixture.h"
#include "box_answerer.h"
#include "corvane_ids.h"
#include "cpl_entry.h"
#include "process.h"

namespace {

const std::wstring kSettings = L"Touch Settings", kIr = L"IR-Touch settings", kRes = L"Resistiv Touch",
                   kBacklight = L"Backlight", kConfig = L"HW-Configuration", kInfo = L"Info";

struct PageSetCase {
    BYTE type;
    std::vector<std::wstring> tabs;
    const wchar_t *typeName;
};

TEST_F(AppletTest, PagesFollowTheTouchType)
{
    const PageSetCase cases[] = {
        {65, {kSettings, kIr, kBacklight, kConfig, kInfo}, L"10.4\""},
        {131, {kSettings, kIr, kBacklight, kConfig, kInfo}, L"8.4\""},
        {132, {kSettings, kIr, kBacklight, kConfig, kInfo}, L"8.4\""},
        {255, {kSettings, kRes, kBacklight, kConfig, kInfo}, L"Resistiv"},
        {5, {kSettings, kRes, kBacklight, kConfig, kInfo}, L"Resistiv"},
        {16, {kSettings, kBacklight, kConfig, kInfo}, L"#0x10"},
        {0, {kSettings, kBacklight, kConfig, kInfo}, L"#0x0"},
    };
    CplHost host(CPlApplet);
    for (const PageSetCase &c : cases) {
        UseFrame(c.type, 0x0110, 0x21);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet()) << int(c.type);
        EXPECT_EQ(session.Tabs(), c.tabs) << int(c.type);
        EXPECT_EQ(session.Text(IDC_TOUCH_TYPE), c.typeName) << int(c.type);
        EXPECT_EQ(session.Text(IDC_FIRMWARE_VERSION), L"2.1");
        EXPECT_EQ(session.Text(IDC_DRIVER_VERSION), L"01.10.1 Spezial");
        EXPECT_TRUE(session.Close(false));
    }
}

TEST_F(AppletTest, LoadedByPathAnswersTheControlPanel)
{
    CplHost host(BesideTest(L"Corvane.cpl"));
    ASSERT_TRUE(host.ok()) << "Corvane.cpl missing or without CPlApplet";
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    EXPECT_EQ(session.initResult(), 1);
    EXPECT_EQ(session.countResult(), 1);
    EXPECT_EQ(session.inquireResult(), 0);
    const NEWCPLINFOA &info = session.inquiry();
    EXPECT_EQ(info.dwSize, sizeof(NEWCPLINFOA));
    EXPECT_STREQ(info.szName, "Touchscreen");
    EXPECT_STREQ(info.szInfo, "Touch-Configuration, Tests and Settings");
    EXPECT_STREQ(info.szHelpFile, "");
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(info.dwHelpContext, 0u);
    EXPECT_EQ(info.lData, 0);
    HICON expected = LoadIconW(host.module(), MAKEINTRESOURCEW(IDI_CORVANE));
    EXPECT_NE(info.hIcon, nullptr);
    EXPECT_EQ(info.hIcon, expected);
    EXPECT_EQ(session.Tabs().size(), 5u);
    EXPECT_TRUE(session.Close(true));
    EXPECT_EQ(session.dblclkResult(), 0);
}

}  // namespace
