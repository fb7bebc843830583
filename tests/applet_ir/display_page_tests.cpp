// The Backlight and Resistiv Touch pages in the sheet: the intensity they
// send, and the programs they start. The screen-saver installer's start goes
// through a recorder that starts the stand-in (rundll32.exe beside this
// program) in its place; the stand-in for the calibration program is put into
// the system folder for the test's time.
#include <gtest/gtest.h>
#include <commctrl.h>
#include <fstream>
#include <sstream>
#include "applet_state.h"
#include "ir_page_fixture.h"
#include "process.h"
#include "program_start.h"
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
    ASSERT_TRUE(sim.FailRequest(0));
    session->Click(IDC_BRIGHTNESS_100);
    EXPECT_TRUE(ApplyEnabled());
    // A click marks the page unchanged before it sends: a failed send takes
    // the earlier mark away.
    ASSERT_TRUE(sim.FailRequest(nt::INTENSITY));
    session->Click(IDC_BRIGHTNESS_50);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{kNoResponseText});
}

// What the page asked process creation for; the stand-in runs instead, with
// the same command line and folder, so the test sees what reached the program.
struct ProcessRequest {
    std::wstring application, commandLine, directory;
    BOOL inheritHandles;
    DWORD flags;
    void *environment;
};
std::vector<ProcessRequest> g_requests;

BOOL StartStandIn(const wchar_t *application, wchar_t *commandLine, BOOL inheritHandles, DWORD flags,
                  void *environment, const wchar_t *directory, STARTUPINFOW *startup, PROCESS_INFORMATION *process)
{
    g_requests.push_back({application ? application : L"<none>", commandLine ? commandLine : L"<none>",
                          directory ? directory : L"<none>", inheritHandles, flags, environment});
    return CreateProcessW(BesideTest(L"rundll32.exe").c_str(), commandLine, nullptr, nullptr, inheritHandles, flags,
                          environment, directory, startup, process);
}

class RecordedStarts {
public:
    RecordedStarts() { g_requests.clear(), CreateProcessForStart = StartStandIn; }
    ~RecordedStarts() { CreateProcessForStart = saved_; }

private:
    ProcessCreator saved_ = CreateProcessForStart;
};

TEST_F(BacklightPage, ScreensaverStartsTheSystemInstallerInTheSystemFolderWithoutWaiting)
{
    StartedPrograms started;
    RecordedStarts recorded;
    // A folder of the user's choosing: the installer, the saver and the
    // working folder all come from the system's own folder regardless.
    ScopedVariable windir(L"WINDIR", L"C:\\users\\public\\planted");
    ScopedVariable systemRoot(L"SystemRoot", L"C:\\users\\public\\planted");
    Open(kBacklight);
    DWORD start = GetTickCount();
    session->Click(IDC_SCREENSAVER);
    EXPECT_LT(GetTickCount() - start, 1000u) << "the applet waited for the installer";
    EXPECT_TRUE(started.Records().empty());
    const std::wstring system = SystemFolder();
    const std::wstring command = L"\"rundll32.exe\" desk.cpl,InstallScreenSaver " + system + L"\\Dimlume.scr";
    ASSERT_EQ(g_requests.size(), 1u);
    // Named in full: a rundll32.exe beside the caller or in the current folder
    // (as the stand-in beside this program) is never searched for.
    EXPECT_EQ(g_requests[0].application, system + L"\\rundll32.exe");
    EXPECT_EQ(g_requests[0].commandLine, command);
    EXPECT_EQ(g_requests[0].directory, system + L"\\");
    EXPECT_EQ(g_requests[0].inheritHandles, FALSE);
    EXPECT_EQ(g_requests[0].flags, 0u);
    EXPECT_EQ(g_requests[0].environment, nullptr);
    EXPECT_EQ(started.WaitForRecords(1), std::vector<std::wstring>{L"rundll32.exe|" + command + L"|" + system});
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

// The calibration program asks for an administrator. Process creation
// answers that with ERROR_ELEVATION_REQUIRED where UAC filters the token;
// Wine never does, so creation and the shell are replaced here.
DWORD g_createError, g_shellError;  // 0: the call succeeds
struct ShellRequest {
    std::wstring verb, file;
    bool parameters;
    HWND owner;
};
std::vector<ShellRequest> g_shellRequests;

BOOL RefuseCreation(const wchar_t *application, wchar_t *, BOOL, DWORD, void *, const wchar_t *, STARTUPINFOW *,
                    PROCESS_INFORMATION *)
{
    // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
    g_requests.push_back({application ? application : L"<none>", std::wstring(), std::wstring(), FALSE, 0, nullptr});
    SetLastError(g_createError);
    return FALSE;
}

BOOL WINAPI RecordShell(SHELLEXECUTEINFOW *info)
{
    g_shellRequests.push_back({info->lpVerb ? info->lpVerb : L"<none>", info->lpFile ? info->lpFile : L"<none>",
                               info->lpParameters != nullptr, info->hwnd});
    if (!g_shellError)
        return TRUE;
    SetLastError(g_shellError);
    return FALSE;
}

class RefusedCreation {
public:
    RefusedCreation()
    {
        g_requests.clear(), g_shellRequests.clear();
        CreateProcessForStart = RefuseCreation;
        ShellExecuteForStart = RecordShell;
    }
    ~RefusedCreation()
    {
        CreateProcessForStart = savedCreate_;
        ShellExecuteForStart = savedShell_;
    }

private:
    ProcessCreator savedCreate_ = CreateProcessForStart;
    ShellExecutor savedShell_ = ShellExecuteForStart;
};

TEST_F(ResistivePage, ElevationGoesThroughTheShellAndOnlyARealFailureIsReported)
{
    RefusedCreation refused;
    UseFrame(5);
    Open(kRes);
    const std::wstring path = SystemFolder() + L"\\orvenda.exe";
    const struct {
        const char *what;
        DWORD createError, shellError;
        bool shellAsked, message;
    } cases[] = {
        {"elevated", ERROR_NEEDS_ELEVATION, 0, true, false},
        {"elevation refused by the user", ERROR_NEEDS_ELEVATION, ERROR_CANCELLED, true, false},
        {"elevated start failed", ERROR_NEEDS_ELEVATION, ERROR_FILE_NOT_FOUND, true, true},
        {"no program", ERROR_FILE_NOT_FOUND, 0, false, true},
        {"creation refused otherwise", ERROR_ACCESS_DENIED, 0, false, true},
    };
    size_t messages = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        g_requests.clear(), g_shellRequests.clear();
        g_createError = c.createError;
        g_shellError = c.shellError;
        session->Click(IDC_CALIBRATE);
        ASSERT_EQ(g_requests.size(), 1u) << "process creation is tried first";
        EXPECT_EQ(g_requests[0].application, path);
        ASSERT_EQ(g_shellRequests.size(), c.shellAsked ? 1u : 0u);
        if (c.shellAsked) {
            EXPECT_EQ(g_shellRequests[0].verb, L"runas");
            EXPECT_EQ(g_shellRequests[0].file, path);
            EXPECT_FALSE(g_shellRequests[0].parameters);
            // The consent prompt belongs to the sheet.
            EXPECT_EQ(GetAncestor(g_shellRequests[0].owner, GA_ROOT), session->sheet());
        }
        messages += c.message;
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>(messages, kNoCalibrationText));
    }
}

// BCM_SETSHIELD has no query: the messages the page's thread is sent show it.
std::vector<std::pair<int, LPARAM>> g_shields;

LRESULT CALLBACK WatchShields(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && sent->message == BCM_SETSHIELD)
        g_shields.push_back({GetDlgCtrlID(sent->hwnd), sent->lParam});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ResistivePage, CalibrateButtonShowsTheShield)
{
    UseFrame(5);
    host = std::make_unique<CplHost>(CPlApplet);
    session = std::make_unique<SheetSession>(*host);
    ASSERT_TRUE(session->WaitForSheet());
    g_shields.clear();
    HHOOK hook =
        SetWindowsHookExW(WH_CALLWNDPROC, WatchShields, nullptr, GetWindowThreadProcessId(session->sheet(), nullptr));
    ASSERT_NE(hook, nullptr);
    const bool selected = session->SelectPage(kRes);
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(selected);
    EXPECT_EQ(g_shields, (std::vector<std::pair<int, LPARAM>>{{IDC_CALIBRATE, TRUE}}));
}

}  // namespace
