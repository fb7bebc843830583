// The tool's dialog in the user's language, built twice: once run with an
// English and once with a German user (LC_ALL, which Wine maps to the user's
// language). Each run leaves a screenshot in the build tree for a look by eye.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennik_fixture.h"
#include "screenshot.h"

namespace {

#ifdef TRAY_GERMAN
constexpr LANGID kLanguage = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
constexpr const wchar_t *kName = L"de";
constexpr const char *kQuit = "Emulation &beenden!";
constexpr const char *kQuestion = "Emulation der rechten Maustaste\n wirklich beenden?";
#else
constexpr LANGID kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr const wchar_t *kName = L"en";
constexpr const char *kQuit = "&Quit emulation!";
constexpr const char *kQuestion = "Do you realy want to quit the\nright mouse button emulation?";
#endif

using BrennikLanguage = BrennikRun;

TEST_F(BrennikLanguage, DialogSpeaksTheUsersLanguage) {
    // The tool inherits this run's language; without it the check says nothing.
    ASSERT_EQ(GetUserDefaultUILanguage(), kLanguage);
    HWND dialog = Launch();
    ASSERT_NE(dialog, nullptr);
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Touch Click Swap");
    std::vector<std::string> texts = ChildTexts(dialog);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], kQuit);
    EXPECT_EQ(texts[1], kQuestion);
    EXPECT_EQ(texts[2], "");

    // Shown again by a middle click after the timer, it stays up for the picture.
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 10000));
    Post(dialog, WM_MBUTTONDOWN);
    ASSERT_TRUE(ShowsWithin(dialog, 5000));
    Sleep(1000);
    std::wstring dir = BesideTest(L"..\\screenshots");
    CreateDirectoryW(dir.c_str(), nullptr);
    RECT area;
    ASSERT_TRUE(GetWindowRect(dialog, &area));
    EXPECT_TRUE(SaveScreenBmp(dir + L"\\brennik-" + kName + L".bmp", &area));

    Quit(dialog);
}

}  // namespace
