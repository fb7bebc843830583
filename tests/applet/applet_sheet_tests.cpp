// Opening the applet: the CPL messages, the sheet's pages by platform and
// frame, the registry reads and the driver writes at the end.
#include <gtest/gtest.h>

#include <commctrl.h>

#include "applet_fixture.h"
#include "applet_state.h"
#include "box_answerer.h"
#include "corvane_ids.h"
#include "cpl_entry.h"
#include "driver_access.h"
#include "my_panel.h"
#include "PSWelmar.h"
#include "process.h"
#include "window_probe.h"

namespace {

// Tab titles as the sheet shows them, used to compare the page sets.
const std::wstring kSettings = L"Touch Settings", kIr = L"IR-Touch settings", kRes = L"Resistiv Touch",
                   kBacklight = L"Backlight", kConfig = L"HW-Configuration", kInfo = L"Info";

// typeName is nullptr where a case does not check the type text.
struct PageSetCase {
    BYTE type;
    std::vector<std::wstring> tabs;
    const wchar_t *typeName;
};

TEST_F(AppletTest, PagesFollowTheTouchType)
{
    // Infrared types add the IR page, resistive types the Resistive page, and types 0 and 16 get
    // neither; the other four pages are always there when the driver answers.
    const PageSetCase cases[] = {
        {65, {kSettings, kIr, kBacklight, kConfig, kInfo}, L"10.4\""},
        {131, {kSettings, kIr, kBacklight, kConfig, kInfo}, L"8.4\""},
        {132, {kSettings, kIr, kBacklight, kConfig, kInfo}, L"8.4\""},
        {255, {kSettings, kRes, kBacklight, kConfig, kInfo}, L"Resistiv"},
        {5, {kSettings, kRes, kBacklight, kConfig, kInfo}, L"Resistiv"},
        {16, {kSettings, kBacklight, kConfig, kInfo}, L"#0x10"},
        {0, {kSettings, kBacklight, kConfig, kInfo}, L"#0x0"},
    };
    // One host serves every case, so per-load state of the applet carries from one opening to the
    // next.
    CplHost host(CPlApplet);
    for (const PageSetCase &c : cases) {
        // The frame is chosen before each opening because the sheet reads type, firmware and
        // driver version while it is built.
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
    // The built control panel file is loaded from disk, so this checks its exported entry rather
    // than the copy linked into the test.
    CplHost host(BesideTest(L"Corvane.cpl"));
    ASSERT_TRUE(host.ok()) << "Corvane.cpl missing or without CPlApplet";
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    // The session has already driven the control panel sequence; init and count answer 1 and the
    // NEWCPLINFOA inquiry answers 0.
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
    // LoadIconW returns the shared handle of a module's icon resource, so the applet must hand out
    // exactly that handle.
    EXPECT_EQ(info.hIcon, expected);
    EXPECT_EQ(session.Tabs().size(), 5u);
    EXPECT_TRUE(session.Close(true));
    EXPECT_EQ(session.dblclkResult(), 0);
}

TEST(CplMessages, AnswersAsTheTableSays)
{
    CplHost host(CPlApplet);
    const struct {
        UINT message;
        LONG result;
    } cases[] = {{CPL_INIT, 1}, {CPL_GETCOUNT, 1}, {CPL_SELECT, 1}, {CPL_STOP, 1},
                 {CPL_EXIT, 0}, {CPL_STARTWPARMSA, 0}, {CPL_STARTWPARMSW, 0},
                 {11, 1}, {12345, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(host.Send(c.message), c.result) << c.message;
    NEWCPLINFOA untouched;
    // Filling the record with 0xAB lets the byte compare prove that CPL_INQUIRE writes nothing
    // into it.
    memset(&untouched, 0xAB, sizeof untouched);
    NEWCPLINFOA record = untouched;
    EXPECT_EQ(host.Send(CPL_INQUIRE, 0, reinterpret_cast<LPARAM>(&record)), 0);
    EXPECT_EQ(memcmp(&record, &untouched, sizeof record), 0) << "CPL_INQUIRE fills nothing";
}

// The five values written at every close, matching the fixture's default Parameters; buzzer length
// and dimlume delay are not among them.
const std::vector<Call> kCloseWrites = {
    {nt::INTENSITY, {64}}, {nt::CONTRAST, {20}}, {nt::LINE_TIMEOUT, {16}}, {nt::TOUCH_MODE, {9}}, {nt::WIDE_AREA, {0}}};

TEST_F(AppletTest, DriverGetsTheFiveValuesAfterOkAndAfterCancel)
{
    CplHost host(CPlApplet);
    for (bool ok : {true, false}) {
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        // Dropping the journal here leaves only what closing sends, not the reads made while
        // building the sheet.
        Forget();
        EXPECT_TRUE(session.Close(ok));
        EXPECT_EQ(Sent(), kCloseWrites) << (ok ? "OK" : "Cancel");
    }
}

// The stored value is sent through the same halving as IntensityFrom: below 64 becomes 32, 64 or
// more becomes 64.
TEST_F(AppletTest, StoredIntensityIsSentAsHalfOrFull)
{
    const struct {
        DWORD stored;
        BYTE sent;
    } cases[] = {{63, 32}, {0, 32}, {64, 64}, {200, 64}};
    CplHost host(CPlApplet);
    for (const auto &c : cases) {
        ParameterValues values;
        values.intensity = c.stored;
        WriteParameters(values);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        Forget();
        EXPECT_TRUE(session.Close(false));
        std::vector<Call> sent = Sent();
        ASSERT_FALSE(sent.empty());
        // Intensity is always the first of the five close writes, so only that entry is checked.
        EXPECT_EQ(sent[0], (Call{nt::INTENSITY, {c.sent}})) << c.stored;
    }
}

TEST_F(AppletTest, WithoutTheParametersKeyNoSheetAppears)
{
    // Without the key the applet ends on its own, so the session waits up to 5 s for the end
    // instead of for a sheet.
    RemoveParameters();
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForEnd(5000));
    EXPECT_EQ(session.dblclkResult(), 0);
    EXPECT_EQ(FindSheetWindow(), nullptr);
    for (const Call &call : Sent())
        EXPECT_TRUE(call.code == nt::FIRMWARE || call.code == nt::VERSION) << "only the reads of building the sheet";
}

TEST_F(AppletTest, DriverNotRunningShowsMessage2OncePerDirection)
{
    // With every open refused, the read direction and the write direction each show message 2 once
    // per load of the library.
    ASSERT_TRUE(sim.RefuseOpens(true));
    BoxAnswerer answerer;
    {
        CplHost host(BesideTest(L"Corvane.cpl"));  // a fresh load: no message shown yet
        ASSERT_TRUE(host.ok());
        {
            SheetSession session(host);
            ASSERT_TRUE(session.WaitForSheet());
            // With the driver unreachable only the configuration and Info pages are built.
            EXPECT_EQ(session.Tabs(), (std::vector<std::wstring>{kConfig, kInfo}));
            ASSERT_EQ(answerer.Boxes().size(), 1u) << "the read at building the sheet";
            // Nothing was ever read in this load of the library.
            ASSERT_TRUE(session.SelectPage(kInfo));
            EXPECT_EQ(session.Text(IDC_FIRMWARE_VERSION), L"");
            EXPECT_EQ(session.Text(IDC_TOUCH_TYPE), L"");
            // Driver version 0 still formats to "00.00.1 Spezial", while firmware and type stay
            // empty.
            EXPECT_EQ(session.Text(IDC_DRIVER_VERSION), L"00.00.1 Spezial");
            EXPECT_TRUE(session.Close(false));
        }
        std::vector<MessageBoxSeen> boxes = answerer.Boxes();
        ASSERT_EQ(boxes.size(), 2u) << "the first write at closing";
        for (const MessageBoxSeen &box : boxes) {
            EXPECT_EQ(box.text, L"Connection to the touchdriver not established !\nCheck, if driver is working correct !");
            EXPECT_EQ(box.caption, L"Corvane");
        }
        EXPECT_EQ(answerer.Icons()[0], static_cast<UINT>(MB_ICONERROR));
        {
            SheetSession again(host);
            ASSERT_TRUE(again.WaitForSheet());
            EXPECT_TRUE(again.Close(true));
        }
        // The second opening in the same load shows no message, because both directions have
        // already shown theirs.
        EXPECT_EQ(answerer.Boxes().size(), 2u) << "no message on the second opening";
    }
    ASSERT_TRUE(sim.RefuseOpens(false));
}

// A failed request (message 7) and a refused open (message 2) share the
// once-only flag of their direction; reads and writes each have their own.
TEST_F(AppletTest, FailedRequestsShowMessage7AndShareTheFlagWithMessage2)
{
    const std::wstring noResponse = L"No response from touchframe !\n Check cable-connection to the touchframe.";
    BoxAnswerer answerer;
    CplHost host(BesideTest(L"Corvane.cpl"));  // a fresh load: no message shown yet
    ASSERT_TRUE(host.ok());
    // A failed version read while building leaves only two pages and uses up the read direction's
    // flag with message 7.
    ASSERT_TRUE(sim.FailRequest(nt::VERSION, 1));
    {
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        EXPECT_EQ(session.Tabs(), (std::vector<std::wstring>{kConfig, kInfo})) << "no driver version: two pages";
        // A failed contrast write at closing uses up the write direction's flag; the remaining
        // writes are still sent.
        ASSERT_TRUE(sim.FailRequest(nt::CONTRAST, 1));
        Forget();
        EXPECT_TRUE(session.Close(false));
        EXPECT_EQ(Sent(), kCloseWrites) << "after the failed contrast write the others still go out";
    }
    std::vector<MessageBoxSeen> boxes = answerer.Boxes();
    ASSERT_EQ(boxes.size(), 2u) << "one for the read, one for the write";
    EXPECT_EQ(boxes[0].text, noResponse);
    EXPECT_EQ(boxes[1].text, noResponse);
    // Both flags are now set, so refused opens on the next opening must not add message 2.
    ASSERT_TRUE(sim.RefuseOpens(true));
    {
        SheetSession again(host);
        ASSERT_TRUE(again.WaitForSheet());
        EXPECT_TRUE(again.Close(false));
    }
    ASSERT_TRUE(sim.RefuseOpens(false));
    EXPECT_EQ(answerer.Boxes().size(), 2u) << "message 2 is not shown after message 7 of the same direction";
}

TEST_F(AppletTest, DoubleClickSlidersReadTheMouseValues)
{
    const struct {
        const char *speed;  // nullptr: missing
        bool enabled;
        LRESULT position;
    } cases[] = {{"500", true, 400}, {"1000", true, 0}, {"100", true, 800}, {"0", false, 0}, {nullptr, false, 0}};
    CplHost host(CPlApplet);
    for (const auto &c : cases) {
        SetMouseValue("DoubleClickSpeed", c.speed);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        HWND speed = session.Control(IDC_DCSPEED);
        EXPECT_EQ(IsWindowEnabled(speed) != FALSE, c.enabled) << (c.speed ? c.speed : "missing");
        if (c.enabled) {
            EXPECT_EQ(SendMessageW(speed, TBM_GETPOS, 0, 0), c.position) << c.speed;
        }
        // A width of 4 pixels shows as position 2, so each slider step is two pixels.
        EXPECT_EQ(SendMessageW(session.Control(IDC_DCAREA), TBM_GETPOS, 0, 0), 2) << "area 4 pixels";
        EXPECT_TRUE(session.Close(false));
    }
    // Without a width value the area slider is disabled; TearDown puts the user's value back.
    SetMouseValue("DoubleClickWidth", nullptr);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    EXPECT_FALSE(IsWindowEnabled(session.Control(IDC_DCAREA)));
    EXPECT_TRUE(session.Close(false));
}

TEST_F(AppletTest, SlidersSetTheSystemAndCancelRestoresIt)
{
    CplHost host(CPlApplet);
    {
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        const struct {
            int position;
            UINT time;
        } speeds[] = {{0, 900}, {800, 100}, {250, 650}};
        for (const auto &c : speeds) {
            session.MoveSlider(IDC_DCSPEED, c.position);
            EXPECT_EQ(GetDoubleClickTime(), c.time) << c.position;
        }
        // An area position of 10 sets both width and height to 20 pixels.
        session.MoveSlider(IDC_DCAREA, 10);
        EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 20);
        EXPECT_EQ(GetSystemMetrics(SM_CYDOUBLECLK), 20);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(session.sheet(), ID_APPLY_NOW))) << "a move marks the page changed";
        EXPECT_TRUE(session.Close(false));
    }
    // Cancel restores the values read at opening: speed 500 and area 4.
    EXPECT_EQ(GetDoubleClickTime(), 500u) << "Cancel restores 900 - (900 - 500)";
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYDOUBLECLK), 4);
    {
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        session.MoveSlider(IDC_DCSPEED, 800);
        session.MoveSlider(IDC_DCAREA, 10);
        session.PressApply();
        // The Apply button turns disabled once the apply is handled, which is what the wait looks
        // for.
        EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(GetDlgItem(session.sheet(), ID_APPLY_NOW)); }, 3000));
        EXPECT_TRUE(session.Close(false));
    }
    EXPECT_EQ(GetDoubleClickTime(), 100u) << "Apply, then Cancel keeps the applied values";
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 20);
    {
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        session.MoveSlider(IDC_DCSPEED, 250);
        session.MoveSlider(IDC_DCAREA, 5);
        EXPECT_TRUE(session.Close(true));
    }
    // Position 250 gives 900 - 250 = 650 ms, and area 5 gives 10 pixels.
    EXPECT_EQ(GetDoubleClickTime(), 650u) << "OK keeps both changes";
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 10);
    EXPECT_EQ(GetSystemMetrics(SM_CYDOUBLECLK), 10);
}

TEST_F(AppletTest, BeepGoesToTheDriverOnlyThroughTest)
{
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    // The beep slider starts at the stored BuzzerLength, 7 in the defaults.
    EXPECT_EQ(SendMessageW(session.Control(IDC_BEEP), TBM_GETPOS, 0, 0), 7) << "BuzzerLength";
    Forget();
    session.Click(IDC_BEEP_TEST);
    EXPECT_EQ(Sent(), (std::vector<Call>{{nt::BUZZER, {7}}}));
    for (int position : {0, 250}) {
        Forget();
        session.MoveSlider(IDC_BEEP, position);
        EXPECT_EQ(session.Text(IDC_BEEP_VALUE), std::to_wstring(position));
        EXPECT_TRUE(Sent().empty()) << "moving sends nothing";
        // Only the Test button sends BUZZER, carrying the slider's current position.
        session.Click(IDC_BEEP_TEST);
        EXPECT_EQ(Sent(), (std::vector<Call>{{nt::BUZZER, {static_cast<BYTE>(position)}}}));
    }
    Forget();
    EXPECT_TRUE(session.Close(false));
    EXPECT_EQ(Sent(), kCloseWrites) << "the beep length is not sent at closing";
}

// Two double-click notifications are sent straight to the page, because the control is disabled
// and cannot be clicked.
TEST_F(AppletTest, HiddenDebugControlAddsTheDebugPageOnce)
{
    const PageSetCase cases[] = {
        {65, {kSettings, kIr, kBacklight, kConfig, kInfo, L"Debug Touch"}, nullptr},
        {16, {kSettings, kBacklight, kConfig, kInfo, L"Debug Touch"}, nullptr},  // room for two: still one
    };
    CplHost host(CPlApplet);
    for (const PageSetCase &c : cases) {
        UseFrame(c.type);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        HWND page = session.Page();
        EXPECT_FALSE(IsWindowEnabled(session.Control(IDC_DEBUG_OPEN)));
        for (int i = 0; i < 2; ++i)
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_DEBUG_OPEN, BN_DOUBLECLICKED),
                         reinterpret_cast<LPARAM>(session.Control(IDC_DEBUG_OPEN)));
        EXPECT_EQ(session.Tabs(), c.tabs) << int(c.type);
        EXPECT_TRUE(session.Close(false));
    }
}

// Records each help request as file and context instead of opening the help file.
std::vector<std::pair<std::wstring, DWORD>> g_help;
void RecordHelp(const std::wstring &file, DWORD context)
{
    g_help.push_back({file, context});
}

TEST_F(AppletTest, HelpOpensTheHelpFileWithThePageThatPaintedLast)
{
    g_help.clear();
    SetHelpForTest(RecordHelp);
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    // Painting is forced first because the help context follows the page that painted last.
    UpdateWindow(session.Page());
    HWND help = GetDlgItem(session.sheet(), IDHELP);
    ASSERT_TRUE(help);
    EXPECT_TRUE(IsWindowEnabled(help));
    SendMessageW(help, BM_CLICK, 0, 0);
    ASSERT_TRUE(session.SelectPage(kInfo));
    UpdateWindow(session.Page());
    SendMessageW(help, BM_CLICK, 0, 0);
    EXPECT_TRUE(session.Close(false));
    SetHelpForTest(nullptr);
    using Help = std::pair<std::wstring, DWORD>;
    // Both clicks give context 137: the Info page does not replace the context of the page painted
    // before it.
    EXPECT_EQ(g_help, (std::vector<Help>{{L"corvane.hlp", 137}, {L"corvane.hlp", 137}}))
        << "the Info page keeps the context of the page before";
}

std::vector<std::wstring> g_opened;
// Records the open as one text line; returning 42 counts as success, since ShellExecute results
// above 32 mean success, and show 1 is SW_SHOWNORMAL.
HINSTANCE WINAPI RecordOpen(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show)
{
    g_opened.push_back(std::wstring(operation) + L" " + file + (parameters ? L" +parameters" : L"") +
                       (directory ? L" +directory" : L"") + L" " + std::to_wstring(show));
    return reinterpret_cast<HINSTANCE>(42);
}

TEST_F(AppletTest, InfoPageShowsTheVersionsAndOpensItsLinks)
{
    g_opened.clear();
    SetOpenLinkForTest(RecordOpen);
    UseFrame(255, 0x0203, 0x05);
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(session.SelectPage(kInfo));
    EXPECT_EQ(session.Text(IDC_FIRMWARE_VERSION), L"5.");
    EXPECT_EQ(session.Text(IDC_DRIVER_VERSION), L"02.03.1 Spezial");
    EXPECT_EQ(session.Text(IDC_TOUCH_TYPE), L"Resistiv");
    // The links show the hand; no other static of the process does.
    UpdateWindow(session.Page());
    const LONG_PTR hand = reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, IDC_HAND));
    // The firmware static must not carry the hand as its class cursor; the links set it
    // themselves.
    EXPECT_NE(GetClassLongPtrW(session.Control(IDC_FIRMWARE_VERSION), GCLP_HCURSOR), hand);
    for (UINT id : {IDC_WEB_LINK, IDC_MAIL_LINK}) {
        HWND link = session.Control(id);
        // Returning TRUE from WM_SETCURSOR means the link set the cursor itself.
        EXPECT_EQ(SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
                  TRUE)
            << id;
    }
    auto clickLinks = [&] {
        for (UINT id : {IDC_WEB_LINK, IDC_MAIL_LINK}) {
            HWND link = session.Control(id);
            // Down and up at (2, 2), inside the control, make up one click.
            SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        }
    };
    // As the templates ship them, the links are empty: a click opens nothing.
    EXPECT_EQ(session.Text(IDC_WEB_LINK), L"");
    EXPECT_EQ(session.Text(IDC_MAIL_LINK), L"");
    clickLinks();
    EXPECT_TRUE(g_opened.empty());
    SetWindowTextW(session.Control(IDC_WEB_LINK), L"http://www.example.com/");
    SetWindowTextW(session.Control(IDC_MAIL_LINK), L"info@example.com");
    clickLinks();
    EXPECT_TRUE(session.Close(false));
    SetOpenLinkForTest(nullptr);
    EXPECT_EQ(g_opened, (std::vector<std::wstring>{L"open http://www.example.com/ 1", L"open mailto://info@example.com 1"}));
}

std::vector<std::string> g_bus;
// Records disable, enable and wait in call order; both device calls report success.
const BusRestartApi kRecordingBus = {[](const char *id) { g_bus.push_back(std::string("disable ") + id); return true; },
                                     [](const char *id) { g_bus.push_back(std::string("enable ") + id); return true; },
                                     [](DWORD ms) { g_bus.push_back("wait " + std::to_string(ms)); }};

// OK saves (the port only when changed, the delay always); Cancel saves
// nothing, also after an Apply.
TEST_F(AppletTest, SaveWritesThePortOnlyWhenChangedAndTheDelayAlways)
{
    enum class End { Ok, Cancel, ApplyThenCancel };
    const struct {
        End end;
        long long delay;  // "DimlumeDelay" afterwards; someone else wrote 99 while the sheet was open
        const char *name;
    } cases[] = {{End::Ok, 5, "OK"}, {End::Cancel, 99, "Cancel"}, {End::ApplyThenCancel, 99, "Apply, then Cancel"}};
    g_bus.clear();
    SetBusRestartForTest(&kRecordingBus);
    CplHost host(CPlApplet);
    for (const auto &c : cases) {
        // While the sheet is open, another writer sets port 7 and delay 99: OK writes back the
        // sheet's delay 5 but leaves the unchanged port alone, Cancel writes nothing, and an
        // earlier Apply's write of delay 5 is overwritten by the 99.
        WriteParameters(ParameterValues{});
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        if (c.end == End::ApplyThenCancel) {
            SendMessageW(session.sheet(), WM_COMMAND, ID_APPLY_NOW, 0);
            EXPECT_EQ(ParameterValue("DimlumeDelay"), 5) << "Apply saves";
        }
        ParameterValues values;
        values.comPort = 7;
        values.dimlumeDelay = 99;
        WriteParameters(values);
        EXPECT_TRUE(session.Close(c.end == End::Ok));
        EXPECT_EQ(ParameterValue("COMPortX"), 7) << c.name << ": unchanged port, not written";
        EXPECT_EQ(ParameterValue("DimlumeDelay"), c.delay) << c.name;
    }
    // The port was never changed in the sheet, so no bus restart happened.
    EXPECT_TRUE(g_bus.empty());
    SetBusRestartForTest(nullptr);
}

TEST_F(AppletTest, AChangedPortRestartsTheBusForAdministratorsAndWarnsOthers)
{
    CplHost host(CPlApplet);
    for (bool admin : {true, false}) {
        g_bus.clear();
        SetBusRestartForTest(&kRecordingBus);
        // The unary plus turns both lambdas into function pointers, giving the conditional one
        // common type.
        SetIsUserAdminForTest(admin ? +[] { return true; } : +[] { return false; });
        WriteParameters(ParameterValues{});
        BoxAnswerer answerer;
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        Applet().currentSheet->m_config.m_comPort = 3;  // as the COM port field would
        // Two Applies: for an administrator only the first restarts the bus, since after it the
        // loaded port already equals 3; others get the restart warning on each save.
        for (int apply = 0; apply < 2; ++apply) {
            SendMessageW(session.sheet(), WM_COMMAND, ID_APPLY_NOW, 0);
            EXPECT_EQ(ParameterValue("COMPortX"), 3);
        }
        EXPECT_TRUE(session.Close(false));
        if (admin) {
            EXPECT_EQ(g_bus, (std::vector<std::string>{"disable root\\Olbrec", "enable root\\Olbrec", "wait 300"}))
                << "once: the loaded port follows";
            EXPECT_TRUE(answerer.Boxes().empty());
        } else {
            EXPECT_TRUE(g_bus.empty());
            std::vector<MessageBoxSeen> boxes = answerer.Boxes();
            ASSERT_EQ(boxes.size(), 2u) << "the warning repeats on each save";
            EXPECT_EQ(boxes[0].text, L"Changes only will effect after a restart.\n\nPlease restart you Computer now !");
            EXPECT_EQ(answerer.Icons()[0], static_cast<UINT>(MB_ICONWARNING));
        }
    }
    SetBusRestartForTest(nullptr);
    SetIsUserAdminForTest(nullptr);
}

}  // namespace
