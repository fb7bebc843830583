// The Backlight and Resistiv Touch pages in the sheet: the intensity they
// send, and the programs they start. This program runs from a folder of its
// own beside a stand-in rundll32.exe, which process creation finds first (the
// starting program's folder comes first in the search); the stand-in for the
// calibration program is put into the system folder for the test's time.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include "applet_state.h"
#include "ir_page_fixture.h"
#include "process.h"
#include "window_probe.h"

namespace {

const std::wstring kBacklight = L"Backlight", kRes = L"Resistiv Touch";
Call Intensity(BYTE b) { return {nt::INTENSITY, {b}}; }

std::wstring Expanded(const wchar_t *text)
{
    wchar_t out[1024];
    ExpandEnvironmentStringsW(text, out, 1024);
    return out;
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH];
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

std::wstring CurrentFolder()
{
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// The stand-ins' records, one line per start: own name, command line, folder.
class StartedPrograms {
public:
    StartedPrograms() : path_(Expanded(L"%TEMP%\\applet_ir_started.txt"))
    {
        DeleteFileW(path_.c_str());
        SetEnvironmentVariableW(L"TOUCH_STANDIN_LOG", path_.c_str());
        SetEnvironmentVariableW(L"TOUCH_STANDIN_DELAY", L"1500");
    }
    ~StartedPrograms()
    {
        SetEnvironmentVariableW(L"TOUCH_STANDIN_LOG", nullptr);
        SetEnvironmentVariableW(L"TOUCH_STANDIN_DELAY", nullptr);
        DeleteFileW(path_.c_str());
    }
    std::vector<std::wstring> Records()
    {
        std::ifstream file(std::string(path_.begin(), path_.end()));
        std::vector<std::wstring> records;
        std::string line;
        while (std::getline(file, line)) {
            wchar_t wide[2048] = L"";
            MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide, 2048);
            records.push_back(wide);
        }
        return records;
    }
    // Waits for `count` records (the stand-ins write after their delay).
    std::vector<std::wstring> WaitForRecords(size_t count)
    {
        WaitFor([&] { return Records().size() >= count; }, 10000);
        Sleep(200);
        return Records();
    }

private:
    std::wstring path_;
};

using BacklightPage = PageTest;
using ResistivePage = PageTest;

TEST_F(BacklightPage, StoredIntensityChecksItsButtonAndIsSentOnFirstDisplay)
{
    const struct {
        DWORD stored;
        UINT checked, unchecked;
        BYTE sent;
    } cases[] = {
        {32, IDC_BRIGHTNESS_50, IDC_BRIGHTNESS_100, 32},
        {63, IDC_BRIGHTNESS_50, IDC_BRIGHTNESS_100, 32},
        {64, IDC_BRIGHTNESS_100, IDC_BRIGHTNESS_50, 64},
        {200, IDC_BRIGHTNESS_100, IDC_BRIGHTNESS_50, 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("stored intensity " + std::to_string(c.stored));
        ParameterValues values;
        values.intensity = c.stored;
        WriteParameters(values);
        Open(kBacklight);
        EXPECT_TRUE(Checked(c.checked));
        EXPECT_FALSE(Checked(c.unchecked));
        EXPECT_EQ(Sent(), std::vector<Call>{Intensity(c.sent)});
        EXPECT_TRUE(ApplyEnabled());
        Close(false);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(BacklightPage, ClickSendsTheIntensityWhichStaysAfterCancel)
{
    Open(kBacklight);
    Forget();
    session->Click(IDC_BRIGHTNESS_50);
    EXPECT_EQ(Sent(), std::vector<Call>{Intensity(32)});
    session->Click(IDC_BRIGHTNESS_100);
    session->Click(IDC_BRIGHTNESS_50);
    EXPECT_EQ(Sent(), (std::vector<Call>{Intensity(32), Intensity(64), Intensity(32)}));
    Close(false);
    std::vector<Call> atClose = Sent();
    ASSERT_FALSE(atClose.empty());
    EXPECT_EQ(atClose[0], Intensity(32));
}

TEST_F(BacklightPage, FailedIntensityLeavesThePageUnchanged)
{
    ASSERT_TRUE(sim.FailRequest(nt::INTENSITY));
    Open(kBacklight);
    EXPECT_FALSE(ApplyEnabled());
    session->Click(IDC_BRIGHTNESS_50);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kNoResponseText});
    ASSERT_TRUE(sim.FailRequest(0));
    session->Click(IDC_BRIGHTNESS_100);
    EXPECT_TRUE(ApplyEnabled());
}

TEST_F(BacklightPage, ScreensaverStartsTheInstallerInTheSystemFolderWithoutWaiting)
{
    StartedPrograms started;
    Open(kBacklight);
    DWORD start = GetTickCount();
    session->Click(IDC_SCREENSAVER);
    EXPECT_LT(GetTickCount() - start, 1000u) << "the applet waited for the installer";
    EXPECT_TRUE(started.Records().empty());
    std::wstring windir = Expanded(L"%WINDIR%");
    EXPECT_EQ(started.WaitForRecords(1),
              std::vector<std::wstring>{L"rundll32.exe|\"rundll32.exe\" desk.cpl,InstallScreenSaver " + windir +
                                        L"\\System32\\Dimlume.scr|" + windir + L"\\System32"});
    EXPECT_TRUE(BoxTexts().empty());
}

// Puts the stand-in calibration program into the system folder for one test.
class StandInCalibration {
public:
    StandInCalibration() : path_(SystemFolder() + L"\\orvenda.exe")
    {
        ok_ = CopyFileW(BesideTest(L"rundll32.exe").c_str(), path_.c_str(), FALSE) != FALSE;
    }
    ~StandInCalibration() { DeleteFileW(path_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::wstring path_;
    bool ok_;
};

TEST_F(ResistivePage, CalibrateStartsTheProgramFromTheSystemFolderForResistiveTypes)
{
    StartedPrograms started;
    StandInCalibration standIn;
    ASSERT_TRUE(standIn.ok());
    const BYTE types[] = {255, 5};
    size_t runs = 0;
    for (BYTE type : types) {
        SCOPED_TRACE("touch type " + std::to_string(type));
        UseFrame(type);
        Open(kRes);
        DWORD start = GetTickCount();
        session->Click(IDC_CALIBRATE);
        EXPECT_LT(GetTickCount() - start, 1000u) << "the applet waited for the calibration";
        std::vector<std::wstring> records = started.WaitForRecords(++runs);
        ASSERT_EQ(records.size(), runs);
        // No command line of its own: the system makes one of the program's path.
        std::wstring path = SystemFolder() + L"\\orvenda.exe";
        EXPECT_TRUE(records.back() == L"orvenda.exe|" + path + L"|" + CurrentFolder() ||
                    records.back() == L"orvenda.exe|\"" + path + L"\"|" + CurrentFolder())
            << std::string(records.back().begin(), records.back().end());
        Close(false);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ResistivePage, MissingProgramGivesMessage8AndAnInfraredTypeMessage9)
{
    StartedPrograms started;
    UseFrame(255);
    Open(kRes);
    session->Click(IDC_CALIBRATE);
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kNoCalibrationText});

    // The type the page checks is the one read when the sheet was built; a
    // later sheet of the same library can change it under an open page.
    StandInCalibration standIn;
    ASSERT_TRUE(standIn.ok());
    const BYTE infrared[] = {16, 65, 254};
    for (BYTE type : infrared) {
        Applet().firmwareInfo[0] = type;
        session->Click(IDC_CALIBRATE);
    }
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{kNoCalibrationText, kOnlyResistiveText, kOnlyResistiveText,
                                                     kOnlyResistiveText}));
    Sleep(2000);
    EXPECT_TRUE(started.Records().empty());
}

}  // namespace
