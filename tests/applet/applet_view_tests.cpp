// What the user sees of the sheet, in the language of the run (English, or
// German with APPLET_GERMAN): captions, texts, messages, the live test field,
// and a screenshot of each page of this work beside the test program.
#include <gtest/gtest.h>

#include <algorithm>

#include "applet_fixture.h"
#include "box_answerer.h"
#include "corvane_ids.h"
#include "cpl_entry.h"
#include "process.h"
#include "screenshot.h"
#include "window_probe.h"

namespace {

#ifdef APPLET_GERMAN
// Goes into each screenshot's file name, so the English and German runs write separate files side
// by side.
const wchar_t kLang[] = L"de";
// Compared whole and in order with the sheet's tab captions; entry 4 is taken as the Info tab in
// both languages.
const std::vector<std::wstring> kTabs = {L"Toucheinstellungen", L"IR-Touch Einstellungen", L"Hintergrundbeleuchtung",
                                         L"HW-Konfiguration", L"Info"};
const std::vector<std::wstring> kSettingsTexts = {
    L"Erkannter Touchtyp: ", L"Firmware-Version:", L"Touch-Typ:", L"Driver version:", L"Testfeld: ",
    L"Doppelklickgeschwindigkeit: ", L"Doppelklickbereich: ", L"Länge Piepston: ", L"&Lang", L"&Schnell",
    L"&Klein", L"&Gross", L"&350 µs", L"&5 s", L"&Test"};
// The settings page keeps its one English label, "Driver version:", as given
// for its German template; the Info page's labels are German.
const std::vector<std::wstring> kInfoTexts = {L"Erkannter Touchtyp: ", L"Firmware-Version:", L"Treiberversion:",
                                              L"Touch-Typ:", L"Das Produkt: ", L"Touch Applet"};
const wchar_t kNoDriver[] = L"Keine Verbindung zum Touchtreiber möglich!\nPrüfen Sie Einstellung und Kabelverbindung!";
#else
const wchar_t kLang[] = L"en";
const std::vector<std::wstring> kTabs = {L"Touch Settings", L"IR-Touch settings", L"Backlight", L"HW-Configuration",
                                         L"Info"};
const std::vector<std::wstring> kSettingsTexts = {
    L"Touchtyp: ", L"Firmware version:", L"Touch type:", L"Driver version:", L"Test area:", L"Doubleclick speed:",
    L"Doubleclick area:", L"Length of a Beep:", L"&short", L"&fast", L"s&mall", L"&big", L"&350 µs", L"&5 s",
    L"&Test"};
const std::vector<std::wstring> kInfoTexts = {L"Touchtyp: ", L"Firmware version:", L"Driver version:", L"Touch type:",
                                              L"The product: ", L"Touch Applet"};
const wchar_t kNoDriver[] = L"Connection to the touchdriver not established !\nCheck, if driver is working correct !";
#endif

// EnumChildWindows calls this for every descendant, not only direct children, with param carrying
// TextsOf's vector; returning TRUE keeps the enumeration going, and texts over 255 characters
// arrive cut short.
BOOL CALLBACK Collect(HWND child, LPARAM param)
{
    wchar_t text[256] = L"";
    GetWindowTextW(child, text, 256);
    reinterpret_cast<std::vector<std::wstring> *>(param)->push_back(text);
    return TRUE;
}

std::vector<std::wstring> TextsOf(HWND window)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Only presence counts: order, repeats and extra texts on the page are ignored, and each missing
// text fails on its own with the text in the message.
void ExpectTexts(HWND page, const std::vector<std::wstring> &expected)
{
    std::vector<std::wstring> texts = TextsOf(page);
    for (const std::wstring &text : expected)
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << "missing: " << text;
}

// Forces the sheet and all its children to paint, waits for the sheet's thread to draw, then
// copies the sheet's screen rectangle, so anything covering it is captured too; page L"settings"
// in an English run gives applet-settings-en.bmp.
void Screenshot(HWND sheet, const std::wstring &page)
{
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    RECT area;
    GetWindowRect(sheet, &area);
    EXPECT_TRUE(SaveScreenBmp(BesideTest(L"applet-" + page + L"-" + kLang + L".bmp"), &area));
}

COLORREF ScreenPixel(POINT at)
{
    // Reads from the screen DC, so the colour is what is actually shown there, whichever window
    // drew it.
    HDC screen = GetDC(nullptr);
    COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

void Click(POINT at)
{
    SetCursorPos(at.x, at.y);
    // The button events carry no coordinates, so they act where SetCursorPos put the cursor; two
    // Click calls in a row fall well inside any double-click time.
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

TEST_F(AppletTest, CaptionsAndTextsInTheUsersLanguage)
{
    UseFrame(65, 0x0110, 0x21);
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    EXPECT_EQ(session.Tabs(), kTabs);
    ExpectTexts(session.Page(), kSettingsTexts);
    Screenshot(session.sheet(), L"settings");
    // SelectPage also fails if no page window results from the switch.
    ASSERT_TRUE(session.SelectPage(kTabs[4]));
    ExpectTexts(session.Page(), kInfoTexts);
    EXPECT_EQ(session.Text(IDC_DRIVER_VERSION), L"01.10.1 Spezial");
    Screenshot(session.sheet(), L"info");
    EXPECT_TRUE(session.Close(false));
}

TEST_F(AppletTest, DriverMessageInTheUsersLanguage)
{
    ASSERT_TRUE(sim.RefuseOpens(true));
    // Kept alive across the whole session so the driver message box raised on the sheet's thread
    // is answered and recorded.
    BoxAnswerer answerer;
    {
        // The inner scope destroys session and host, joining the sheet thread, before opens are
        // allowed again and the recorded boxes are read.
        CplHost host(CPlApplet);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        EXPECT_TRUE(session.Close(false));
    }
    ASSERT_TRUE(sim.RefuseOpens(false));
    ASSERT_FALSE(answerer.Boxes().empty());
    EXPECT_EQ(answerer.Boxes()[0].text, kNoDriver);
}

// Two real clicks on the test field: yellow only when they make a
// double-click by the system's current time, back on the next double-click.
TEST_F(AppletTest, TestFieldTurnsYellowOnARealDoubleClick)
{
    // Fixes the double-click area at 20 so the yellow square checked below has a known width.
    SetMouseValue("DoubleClickWidth", "20");
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    // SendInput clicks go to whatever window is under the cursor, so the sheet must be on top.
    SetForegroundWindow(session.sheet());
    HWND field = session.Control(IDC_DCTEST);
    RECT rect;
    GetWindowRect(field, &rect);
    POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const COLORREF face = GetSysColor(COLOR_BTNFACE), yellow = RGB(255, 255, 0);
    // Paints any pending update first so the sampled pixel is current.
    UpdateWindow(field);
    EXPECT_EQ(ScreenPixel(centre), face);

    // Shortest double-click time (100 ms): clicks 400 ms apart are two clicks.
    session.MoveSlider(IDC_DCSPEED, 800);
    Click(centre);
    Sleep(400);
    Click(centre);
    Sleep(300);
    EXPECT_EQ(ScreenPixel(centre), face) << "too slow for the set time";

    // Puts the last click far outside the double-click time, so the next two clicks pair only with
    // each other.
    Sleep(400);
    Click(centre);
    Click(centre);
    // Polls for up to 2000 ms, since the field repaints on the sheet's thread after the clicks
    // arrive.
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(centre) == yellow; }, 2000));
    Screenshot(session.sheet(), L"settings-yellow");
    // The square is the area (20 pixels) wide, centred.
    EXPECT_EQ(ScreenPixel({centre.x - 8, centre.y}), yellow);
    // A 20-pixel square centred on the field has half-width 10: 8 pixels left of centre is inside,
    // 12 is outside.
    EXPECT_NE(ScreenPixel({centre.x - 12, centre.y}), yellow);

    Sleep(400);
    Click(centre);
    Click(centre);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(centre) == face; }, 2000));

    // Moving the area slider redraws the outline at the new size at once.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The outline lies on the edge, 10 pixels left of centre for width 20; slider position 5 is
    // expected to move it to 5, a width of 10.
    EXPECT_EQ(ScreenPixel({centre.x - 10, centre.y}), shadow) << "20 pixels wide";
    session.MoveSlider(IDC_DCAREA, 5);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel({centre.x - 5, centre.y}) == shadow; }, 2000)) << "10 pixels wide";
    EXPECT_NE(ScreenPixel({centre.x - 10, centre.y}), shadow);
    EXPECT_TRUE(session.Close(false));
}

}  // namespace
