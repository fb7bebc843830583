// The three pages in the user's language, built twice: run with an English
// and with a German user (LC_ALL). Each page leaves a screenshot in the build
// tree for a look by eye: the infrared page with a test's result list open,
// the backlight page with its pressed brightness button.
#include <gtest/gtest.h>
#include "applet_state.h"
#include "ir_page_fixture.h"
#include "process.h"
#include "screenshot.h"

namespace {

struct PageTexts {
    const wchar_t *ir, *backlight, *resistive;
    const wchar_t *extraBig, *browser, *screensaver, *calibrate;
};

#ifdef PAGES_GERMAN
constexpr LANGID kLanguage = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
const wchar_t kName[] = L"de";
const PageTexts kTexts = {L"IR-Touch Einstellungen", L"Hintergrundbeleuchtung", L"Resistiv Touch", L"Extra &breit",
                          L"Bro&wser-kompatibler Mode", L"Bildschrimschoner", L"&Resistiv-Touch kalibrieren"};
#else
constexpr LANGID kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const wchar_t kName[] = L"en";
const PageTexts kTexts = {L"IR-Touch settings", L"Backlight", L"Resistiv Touch", L"E&xtra big",
                          L"&Browser-compatible Mode", L"Screensaver", L"&Calibrate resistiv touch"};
#endif

using PageScreens = PageTest;

// Saves the sheet's on-screen rectangle as a BMP in a screenshots folder found from the test's own
// location, one file per page and language. The rectangle is grown downward by extraBelow pixels
// so that a list dropping below the sheet is in the picture too.
void Screenshot(HWND sheet, const std::wstring &page, int extraBelow = 0)
{
    std::wstring dir = BesideTest(L"..\\screenshots");
    // The result is not checked, so a folder that already exists from an earlier run does no harm.
    CreateDirectoryW(dir.c_str(), nullptr);
    // Repaints the sheet and every child at once, then waits half a second before the screen is
    // read.
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(500);
    RECT area;
    // An ASSERT in a void helper ends only this helper: the calling test goes on without a
    // screenshot.
    ASSERT_TRUE(GetWindowRect(sheet, &area));
    area.bottom += extraBelow;
    // kName in the file name keeps the English and the German build from overwriting each other's
    // pictures.
    EXPECT_TRUE(SaveScreenBmp(dir + L"\\corvane-" + page + L"-" + kName + L".bmp", &area));
}

TEST_F(PageScreens, InfraredPageWithResultsAndBacklightPage)
{
    // Without the language set, every text comparison below would fail, so the test stops here
    // with the reason.
    ASSERT_EQ(GetUserDefaultUILanguage(), kLanguage) << "the run's language did not reach Wine";
    ParameterValues values;
    values.lineTimeout = 250;
    values.touchMode = 12;
    values.wideTouchArea = 1;
    values.intensity = 64;
    // The parameters are written before the page opens, so the page reads them as it starts.
    WriteParameters(values);
    std::vector<BYTE> result = TestResult({{0xFF, 7, 0}, {12, 0xFF, 0}, {0xFF, 3, 0}, {104, 0xFF, 0}});
    ASSERT_TRUE(sim.SetLineTestResult(result.data(), 765));

    Open(kTexts.ir);
    EXPECT_EQ(session->Text(IDC_AREA_BIG), kTexts.extraBig);
    EXPECT_EQ(session->Text(IDC_MODE_BROWSER), kTexts.browser);
    // The click fills the result list and opens it; the expected items come X before Y, each in
    // ascending order.
    session->Click(IDC_LINE_TEST);
    EXPECT_EQ(ListItems(), (std::vector<std::wstring>{L"X:   12", L"X:  104", L"Y:    3", L"Y:    7"}));
    Screenshot(session->sheet(), L"irtouch", 120);
    EXPECT_EQ(Applet().helpContextId, 133u) << "the page that painted last";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(session->sheet(), IDHELP)));
    // The list is closed again before the other page is selected.
    SendMessageW(session->Control(IDC_TEST_RESULTS), CB_SHOWDROPDOWN, FALSE, 0);

    ASSERT_TRUE(session->SelectPage(kTexts.backlight));
    EXPECT_EQ(session->Text(IDC_SCREENSAVER), kTexts.screensaver);
    EXPECT_TRUE(Checked(IDC_BRIGHTNESS_100));
    Screenshot(session->sheet(), L"backlight");
    EXPECT_EQ(Applet().helpContextId, 138u);
    Close(false);
    // No message box came up during the whole run.
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PageScreens, ResistivePage)
{
    UseFrame(255);
    Open(kTexts.resistive);
    EXPECT_EQ(session->Text(IDC_CALIBRATE), kTexts.calibrate);
    Screenshot(session->sheet(), L"restouch");
    EXPECT_EQ(Applet().helpContextId, 170u);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(session->sheet(), IDHELP)));
    Close(false);
}

}  // namespace
