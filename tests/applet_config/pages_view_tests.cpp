// The hardware-configuration and debug pages in the language of the run
// (English, or German with APPLET_GERMAN): tab captions, control texts and a
// screenshot of each page beside the test program.
#include <algorithm>
#include "pages_fixture.h"
#include "process.h"
#include "screenshot.h"
#include "window_probe.h"

namespace {

// Each text with the control that carries it (0: a static without an id).
struct ControlText {
    // Id 0 means the text is looked for among all the child windows' texts, because a static
    // without an id cannot be fetched with GetDlgItemText.
    UINT id;
    const wchar_t *text;
};
#ifdef APPLET_GERMAN
const wchar_t kLang[] = L"de";
const wchar_t kConfigTab[] = L"HW-Konfiguration";
const std::vector<ControlText> kConfigTexts = {
    {0, L"Parameter der serielle Touchschnittstelle: "}, {0, L"COM:"}, {IDC_FIND, L"Suchen"},
    {IDC_FIND_NOTE,
     L"Die Suchfunktion deaktiviert kurz denn Treiber und sucht auf den seriellen Anschlüssen nach einem Touch Gerät."},
    {IDC_TEST_TOUCH_GROUP, L"Test Touch: "}, {IDC_DISABLE_DRIVER, L"Treiber deaktivieren"},
    {IDC_ENABLE_DRIVER, L"Treiber aktivieren"}};
const std::vector<ControlText> kDebugTexts = {
    {0, L"Erhaltene Touchereignisse: "}, {IDC_DEBUG_START, L"&Start"}, {IDC_DEBUG_STOP, L"Sto&p"},
    {IDC_DEBUG_RESET, L"&Reset"}, {0, L"Indicator-Flags"}, {IDC_EXIT_BEEP, L"EXIT &Beep"},
    {IDC_OVERRUN, L"Overrun:     "}, {0, L"Touchkommandos schicken:: "}, {0, L"ESC @"},
    {IDC_SEND_COMMAND, L"S&chicken"}};
#else
const wchar_t kLang[] = L"en";
const wchar_t kConfigTab[] = L"HW-Configuration";
const std::vector<ControlText> kConfigTexts = {
    {0, L"Settings of the serial touchinterface:"}, {0, L"COM:"}, {IDC_FIND, L"Find"},
    {IDC_FIND_NOTE,
     L"The find function disables the driver for a short time and looks for a touch device on serial ports."},
    {IDC_TEST_TOUCH_GROUP, L"Test Touch: "}, {IDC_DISABLE_DRIVER, L"Disable Driver"},
    {IDC_ENABLE_DRIVER, L"Enable Driver"}};
const std::vector<ControlText> kDebugTexts = {
    {0, L"Received Touch Events: "}, {IDC_DEBUG_START, L"&Start"}, {IDC_DEBUG_STOP, L"Sto&p"},
    {IDC_DEBUG_RESET, L"&Reset"}, {0, L"Indicator-Flags"}, {IDC_EXIT_BEEP, L"EXIT Beep"},
    {IDC_OVERRUN, L"Overrun:     "}, {0, L"Create Touch Command: "}, {0, L"ESC @"},
    {IDC_SEND_COMMAND, L"Send &Message"}};
#endif

// Enumeration callback: it appends each child's text, cut to 255 characters, to the vector passed
// in `param`, and returns TRUE so the enumeration goes on.
BOOL CALLBACK Collect(HWND child, LPARAM param)
{
    wchar_t text[256] = L"";
    GetWindowTextW(child, text, 256);
    reinterpret_cast<std::vector<std::wstring> *>(param)->push_back(text);
    return TRUE;
}

// A control with an id must carry exactly its text. A text without an id only has to appear on
// some child, in any order, so two expected statics with the same text are both met by one window.
void ExpectTexts(HWND page, const std::vector<ControlText> &expected)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(page, Collect, reinterpret_cast<LPARAM>(&texts));
    for (const ControlText &c : expected) {
        if (c.id) {
            wchar_t text[256] = L"";
            GetDlgItemTextW(page, c.id, text, 256);
            EXPECT_EQ(std::wstring(text), c.text) << "control " << c.id;
        } else {
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end()) << "missing: " << Narrow(c.text);
        }
    }
}

void Screenshot(HWND sheet, const std::wstring &page)
{
    // Repaints the sheet and all its children at once and then waits 300 ms, so the grab captures
    // the painted page rather than a half-drawn one.
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    RECT area;
    GetWindowRect(sheet, &area);
    // The file is named by page and language, for example applet-debug-en.bmp in an English run,
    // and is saved beside the test program.
    EXPECT_TRUE(SaveScreenBmp(BesideTest(L"applet-" + page + L"-" + kLang + L".bmp"), &area));
}

TEST_F(AppletTest, ConfigAndDebugPagesInTheUsersLanguage)
{
    // The wait below asks for four lines from these three records, so at least one of them lists
    // more than one line.
    const BYTE records[][3] = {{10, 20, 0x14}, {255, 255, 0x10}, {7, 8, 0x80}};
    CplHost host(CPlAppletWithCtrl);  // service mode: every control shows
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    // The sheet was built with Ctrl down; the key is released in the sheet thread's own key state
    // before any page is looked at.
    HoldCtrl(SheetThread(session.sheet()), false);
    ASSERT_TRUE(session.SelectPage(kConfigTab));
    ExpectTexts(session.Page(), kConfigTexts);
    Screenshot(session.sheet(), L"config");
    // OpenDebugPage sends its command to the current page, so the first page, which holds the
    // hidden control, is selected first.
    ASSERT_TRUE(session.SelectPage(0));
    ASSERT_TRUE(OpenDebugPage(session));
    ExpectTexts(session.Page(), kDebugTexts);
    session.Click(IDC_DEBUG_START);
    for (const auto &record : records)
        ASSERT_TRUE(sim.PushEvent(record, 3));
    HWND list = session.Control(IDC_EVENTS);
    EXPECT_TRUE(WaitFor([&] { return ListLines(list).size() >= 4; }, 5000));
    // The reader is stopped before the screenshot so the list no longer changes while it is taken,
    // and the command field gets a sample text to show.
    session.Click(IDC_DEBUG_STOP);
    SetWindowTextW(session.Control(IDC_COMMAND), L"AB");
    Screenshot(session.sheet(), L"debug");
    EXPECT_TRUE(session.Close(false));
}

}  // namespace
