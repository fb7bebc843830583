// The hardware-configuration and debug pages in the language of the run
// (English, or German with APPLET_GERMAN): tab captions, control texts and a
// screenshot of each page beside the test program.
#include <algorithm>
#include "pages_fixture.h"
#include "process.h"
#include "screenshot.h"
#include "window_probe.h"

namespace {

#ifdef APPLET_GERMAN
const wchar_t kLang[] = L"de";
const wchar_t kConfigTab[] = L"HW-Konfiguration";
const std::vector<std::wstring> kConfigTexts = {
    L"Parameter der serielle Touchschnittstelle: ", L"COM:", L"Suchen",
    L"Die Suchfunktion deaktiviert kurz denn Treiber und sucht auf den seriellen Anschlüssen nach einem Touch Gerät.",
    L"Test Touch: ", L"Treiber deaktivieren", L"Treiber aktivieren"};
const std::vector<std::wstring> kDebugTexts = {L"Erhaltene Touchereignisse: ", L"&Start", L"Sto&p", L"&Reset",
                                               L"Indicator-Flags", L"EXIT &Beep", L"Overrun:     ",
                                               L"Touchkommandos schicken:: ", L"ESC @", L"S&chicken"};
#else
const wchar_t kLang[] = L"en";
const wchar_t kConfigTab[] = L"HW-Configuration";
const std::vector<std::wstring> kConfigTexts = {
    L"Settings of the serial touchinterface:", L"COM:", L"Find",
    L"The find function disables the driver for a short time and looks for a touch device on serial ports.",
    L"Test Touch: ", L"Disable Driver", L"Enable Driver"};
const std::vector<std::wstring> kDebugTexts = {L"Received Touch Events: ", L"&Start", L"Sto&p", L"&Reset",
                                               L"Indicator-Flags", L"EXIT Beep", L"Overrun:     ",
                                               L"Create Touch Command: ", L"ESC @", L"Send &Message"};
#endif

BOOL CALLBACK Collect(HWND child, LPARAM param)
{
    wchar_t text[256] = L"";
    GetWindowTextW(child, text, 256);
    reinterpret_cast<std::vector<std::wstring> *>(param)->push_back(text);
    return TRUE;
}

void ExpectTexts(HWND page, const std::vector<std::wstring> &expected)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(page, Collect, reinterpret_cast<LPARAM>(&texts));
    for (const std::wstring &text : expected)
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << "missing: " << Narrow(text);
}

void Screenshot(HWND sheet, const std::wstring &page)
{
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    RECT area;
    GetWindowRect(sheet, &area);
    EXPECT_TRUE(SaveScreenBmp(BesideTest(L"applet-" + page + L"-" + kLang + L".bmp"), &area));
}

TEST_F(AppletTest, ConfigAndDebugPagesInTheUsersLanguage)
{
    const BYTE records[][3] = {{10, 20, 0x14}, {255, 255, 0x10}, {7, 8, 0x80}};
    CplHost host(CPlAppletWithCtrl);  // service mode: every control shows
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    HoldCtrl(SheetThread(session.sheet()), false);
    ASSERT_TRUE(session.SelectPage(kConfigTab));
    ExpectTexts(session.Page(), kConfigTexts);
    Screenshot(session.sheet(), L"config");
    ASSERT_TRUE(session.SelectPage(0));
    ASSERT_TRUE(OpenDebugPage(session));
    ExpectTexts(session.Page(), kDebugTexts);
    session.Click(IDC_DEBUG_START);
    for (const auto &record : records)
        ASSERT_TRUE(sim.PushEvent(record, 3));
    HWND list = session.Control(IDC_EVENTS);
    EXPECT_TRUE(WaitFor([&] { return ListLines(list).size() >= 4; }, 5000));
    session.Click(IDC_DEBUG_STOP);
    SetWindowTextW(session.Control(IDC_COMMAND), L"AB");
    Screenshot(session.sheet(), L"debug");
    EXPECT_TRUE(session.Close(false));
}

}  // namespace
