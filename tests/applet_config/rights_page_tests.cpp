// Without an administrator's rights: the shield button of the
// HW-Configuration page and what it starts, the saves that Windows refuses,
// and the administrator check under a real restricted token.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <cstring>
#include <string>
#include <vector>
#include "PSWelmar.h"
#include "applet_fixture.h"
#include "applet_state.h"
#include "box_answerer.h"
#include "corvane_ids.h"
#include "cpl_entry.h"
#include "driver_access.h"
#include "elevated_sheet.h"
#include "my_panel.h"
#include "process.h"
#include "program_start.h"
#include "session_user.h"
#include "settings_store.h"

namespace {

// These are read by the elevation and administrator hooks that RightsTest installs. Each case sets
// them before it opens its sheet.
Elevation g_elevation = Elevation::Elevated;
bool g_admin = true;

class RightsTest : public AppletTest {
protected:
    // Routes the applet's elevation and administrator queries to the two globals. TearDown clears
    // every hook any test here may set, so a failed case cannot leave shell, registry, bus or
    // elevation hooks in place for the next test.
    void SetUp() override
    {
        AppletTest::SetUp();
        SetElevationForTest([] { return g_elevation; });
        SetIsUserAdminForTest([] { return g_admin; });
    }
    void TearDown() override
    {
        SetElevationForTest(nullptr);
        SetIsUserAdminForTest(nullptr);
        SetShellExecuteForTest(nullptr);
        SetRegistryWriteForTest(nullptr);
        SetBusRestartForTest(nullptr);
        AppletTest::TearDown();
    }
};

// Of the five cases, only Limited elevation without the rights to do the work shows the shield
// button. Find follows the administrator answer alone, and the button's caption is checked in
// every case, shown or not.
TEST_F(RightsTest, ShieldButtonOnlyWhereUacHoldsTheRightsBack)
{
    const struct {
        const char *name;
        Elevation elevation;
        bool admin, button;
    } cases[] = {
        {"filtered administrator or standard user", Elevation::Limited, false, true},
        {"not elevated, yet able to do the work", Elevation::Limited, true, false},
        {"elevated administrator", Elevation::Elevated, true, false},
        {"limited user without UAC", Elevation::NoUac, false, false},
        {"administrator without UAC", Elevation::NoUac, true, false},
    };
    CplHost host(CPlApplet);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_elevation = c.elevation;
        g_admin = c.admin;
        // Each case opens its own sheet on the shared host and closes it before the next case.
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
        EXPECT_EQ(IsWindowVisible(session.Control(IDC_CHANGE_SETTINGS)) != FALSE, c.button);
        EXPECT_EQ(IsWindowVisible(session.Control(IDC_FIND)) != FALSE, c.admin) << "the search as before";
        EXPECT_EQ(session.Text(IDC_CHANGE_SETTINGS), L"Change settings\u2026");
        EXPECT_TRUE(session.Close(false));
    }
}

struct ShellCall {
    std::wstring verb, file, parameters;
    HWND owner;
};
std::vector<ShellCall> g_shellCalls;
DWORD g_shellError = 0;

// Records every call and fails it with the case's error when one is set, so the test sees what the
// applet asked the shell to run while nothing is actually started.
BOOL WINAPI RecordingShellExecute(SHELLEXECUTEINFOW *info)
{
    g_shellCalls.push_back({info->lpVerb, info->lpFile, info->lpParameters, info->hwnd});
    if (g_shellError) {
        SetLastError(g_shellError);
        return FALSE;
    }
    return TRUE;
}

TEST_F(RightsTest, ShieldButtonHandsOverToAnElevatedSheet)
{
    const struct {
        const char *name;
        DWORD error;
        bool sheetEnds;
        size_t boxes;
    } cases[] = {
        {"started", 0, true, 0},
        {"refused by the user", ERROR_CANCELLED, false, 0},
        {"no rundll32", ERROR_FILE_NOT_FOUND, false, 1},
    };
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);  // the applet is linked into this program
    wchar_t system[MAX_PATH] = L"";
    GetSystemDirectoryW(system, MAX_PATH);
    // The expected path comes from GetSystemDirectoryW, while SystemRoot and WINDIR are pointed
    // elsewhere below, so a launcher path built from those variables would not match.
    const std::wstring rundll = std::wstring(system) + L"\\rundll32.exe";
    // Any user can set these for their own processes (HKCU\Environment): the
    // program an administrator approves never comes from them.
    ScopedVariable systemRoot(L"SystemRoot", L"C:\\users\\public\\planted");
    ScopedVariable windir(L"WINDIR", L"C:\\users\\public\\planted");
    g_elevation = Elevation::Limited;
    g_admin = false;
    SetShellExecuteForTest(RecordingShellExecute);
    CplHost host(CPlApplet);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_shellError = c.error;
        g_shellCalls.clear();
        // The values written here leave a stored delay of 5; the last check expects that 5, so the
        // 9 set on the sheet must never be saved, whether or not the hand-over starts.
        WriteParameters(ParameterValues{});
        BoxAnswerer boxes;
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        ASSERT_TRUE(session.SelectPage(L"HW-Configuration"));
        // Changed on the sheet's data directly, so a save would have something to store.
        Applet().currentSheet->m_display.m_dimlumeDelay = 9;  // only a save would store it
        session.Click(IDC_CHANGE_SETTINGS);
        ASSERT_EQ(g_shellCalls.size(), 1u);
        EXPECT_EQ(g_shellCalls[0].verb, L"runas");
        EXPECT_EQ(g_shellCalls[0].file, rundll);
        EXPECT_EQ(g_shellCalls[0].parameters, L"shell32.dll,Control_RunDLL \"" + std::wstring(self) + L"\"");
        EXPECT_EQ(g_shellCalls[0].owner, session.sheet());
        // When the start succeeds, the sheet ends by itself within 10 s. When it is refused or
        // fails, the sheet must still be open after 500 ms, and it is closed below. Only the
        // missing program shows an error box; the user's refusal shows none.
        EXPECT_EQ(session.WaitForEnd(c.sheetEnds ? 10000 : 500), c.sheetEnds);
        EXPECT_EQ(boxes.Boxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.Icons()[0], static_cast<UINT>(MB_ICONERROR));
        }
        if (!c.sheetEnds) {
            EXPECT_TRUE(session.Close(false));
        }
        EXPECT_EQ(ParameterValue("DimlumeDelay"), 5) << "ended as Cancel does";
    }
}

// Null refuses nothing, "*" refuses opening the key, and any other text refuses setting the value
// of that name.
const char *g_refusedValue = nullptr;  // "*": the key itself

LONG WINAPI RefusingOpen(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key)
{
    if (g_refusedValue && std::strcmp(g_refusedValue, "*") == 0)
        return ERROR_ACCESS_DENIED;
    return RegOpenKeyExA(root, path, options, access, key);
}

LONG WINAPI RefusingSet(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size)
{
    if (g_refusedValue && std::strcmp(g_refusedValue, name) == 0)
        return ERROR_ACCESS_DENIED;
    return RegSetValueExA(key, name, reserved, type, data, size);
}
const RegistryWriteApi kRefusingRegistry = {RefusingOpen, RefusingSet};

std::vector<std::string> g_bus;
// Records each disable and enable with its id and reports success; the third entry ignores its
// argument.
const BusRestartApi kRecordingBus = {[](const char *id) { g_bus.push_back(std::string("disable ") + id); return true; },
                                     [](const char *id) { g_bus.push_back(std::string("enable ") + id); return true; },
                                     [](DWORD) {}};

// Each case sets the port and delay on the sheet and applies them. For example, "delay refused,
// port stored" writes port 3, is refused on DimlumeDelay and keeps 5, then shows the administrator
// message and after it the restart note. Only the case with nothing refused restarts the bus, and
// when nothing changed no box appears even with the key refused.
TEST_F(RightsTest, RefusedSaveSaysOnceThatItNeedsAnAdministrator)
{
    const wchar_t kNeedsAdmin[] = L"The settings could not be saved: changing them needs administrator rights.";
    const wchar_t kRestart[] = L"Changes only will effect after a restart.\n\nPlease restart you Computer now !";
    const struct {
        const char *name;
        const char *refused;
        bool admin;
        BYTE port, delay;  // stored before: port 1, delay 5
        std::vector<std::wstring> boxes;
        long long portAfter, delayAfter;
        bool busRestart;
    } cases[] = {
        {"key refused, delay changed", "*", false, 1, 9, {kNeedsAdmin}, 1, 5, false},
        {"key refused, nothing changed", "*", false, 1, 5, {}, 1, 5, false},
        {"key refused, port and delay changed", "*", false, 3, 9, {kNeedsAdmin}, 1, 5, false},
        {"port refused, administrator", "COMPortX", true, 3, 9, {kNeedsAdmin}, 1, 9, false},
        {"delay refused, port stored", "DimlumeDelay", false, 3, 9, {kNeedsAdmin, kRestart}, 3, 5, false},
        {"nothing refused", nullptr, true, 3, 9, {}, 3, 9, true},
    };
    SetRegistryWriteForTest(&kRefusingRegistry);
    SetBusRestartForTest(&kRecordingBus);
    CplHost host(CPlApplet);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_refusedValue = c.refused;
        g_admin = c.admin;
        g_bus.clear();
        WriteParameters(ParameterValues{});
        BoxAnswerer answerer;
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        // Written to the sheet's data as the page fields would write it, so Apply has changes to
        // save without any page being edited.
        Applet().currentSheet->m_config.m_comPort = c.port;  // as the COM port field would
        Applet().currentSheet->m_display.m_dimlumeDelay = c.delay;
        // The Apply command is sent straight to the sheet; the save and its message boxes run
        // before the Close below.
        SendMessageW(session.sheet(), WM_COMMAND, ID_APPLY_NOW, 0);
        EXPECT_TRUE(session.Close(false));
        std::vector<std::wstring> texts;
        for (const MessageBoxSeen &box : answerer.Boxes())
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxes);
        // Only the first box's icon is checked; every box shown is compared by text above.
        if (!c.boxes.empty()) {
            EXPECT_EQ(answerer.Icons()[0], static_cast<UINT>(MB_ICONWARNING));
        }
        EXPECT_EQ(ParameterValue("COMPortX"), c.portAfter);
        EXPECT_EQ(ParameterValue("DimlumeDelay"), c.delayAfter);
        EXPECT_EQ(!g_bus.empty(), c.busRestart);
    }
    g_refusedValue = nullptr;
}

// Over the shoulder: the sheet runs as an administrator while another user
// is logged on. The double-click values and the screen saver are that
// user's; the sheet neither reads nor writes them, and says whose they are.
AccountName g_sessionUser;
std::vector<std::wstring> g_starts;

BOOL RecordStart(const wchar_t *application, wchar_t *, BOOL, DWORD, void *, const wchar_t *, STARTUPINFOW *,
                 PROCESS_INFORMATION *)
{
    g_starts.push_back(application ? application : L"<none>");
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// Uppercases the copy in place; the case built from it must still count as the sheet's own user,
// so the comparison must ignore letter case.
std::wstring Upper(std::wstring text)
{
    CharUpperW(&text[0]);
    return text;
}

TEST_F(RightsTest, PerUserSettingsStayTheLoggedOnUsersWhenTheSheetRunsAsAnother)
{
    const AccountName self = ProcessUser();
    ASSERT_TRUE(self.Known());
    const struct {
        const char *name;
        AccountName session;
        bool other;
    } cases[] = {
        {"another user logged on", {L"TERMINAL", L"operator"}, true},
        {"the same name in another domain", {self.domain + L"X", self.name}, true},
        {"the sheet's own user, in other letters", {Upper(self.domain), Upper(self.name)}, false},
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        {"a session record without a domain", {std::wstring(), self.name}, false},
        {"no user recorded for the session", {}, false},
        {"a well-known account", {L"NT AUTHORITY", L"SYSTEM"}, true},
    };
    SetSessionUserForTest([] { return g_sessionUser; });
    ProcessCreator savedCreator = CreateProcessForStart;
    CreateProcessForStart = RecordStart;
    CplHost host(CPlApplet);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_sessionUser = c.session;
        g_starts.clear();
        // The double-click time is read before the sheet opens and compared after it closes, so
        // the sheet must leave it unchanged in every case. The stored speed is set to a known
        // value so the slider's read-back can be checked.
        const UINT timeBefore = GetDoubleClickTime();
        SetMouseValue("DoubleClickSpeed", "500");
        {
            SheetSession session(host);
            ASSERT_TRUE(session.WaitForSheet());
            ASSERT_TRUE(session.SelectPage(L"Touch Settings"));
            // For another user, both double-click controls are disabled and the note naming that
            // user is shown; otherwise the note stays hidden and the slider reflects the stored
            // speed.
            EXPECT_EQ(IsWindowEnabled(session.Control(IDC_DCSPEED)) != FALSE, !c.other);
            EXPECT_EQ(IsWindowEnabled(session.Control(IDC_DCAREA)) != FALSE, !c.other);
            EXPECT_EQ(IsWindowVisible(session.Control(IDC_MOUSE_OWNER_NOTE)) != FALSE, c.other);
            if (c.other) {
                EXPECT_EQ(session.Text(IDC_MOUSE_OWNER_NOTE),
                          L"Double-click speed and area are settings of " + c.session.Text() +
                              L", the user logged on to Windows. This sheet runs as another user and leaves them as "
                              L"they are.");
            } else {
                EXPECT_EQ(SendMessageW(session.Control(IDC_DCSPEED), TBM_GETPOS, 0, 0), 400) << "read as before";
            }
            ASSERT_TRUE(session.SelectPage(L"Backlight"));
            EXPECT_EQ(IsWindowEnabled(session.Control(IDC_SCREENSAVER)) != FALSE, !c.other);
            EXPECT_EQ(IsWindowVisible(session.Control(IDC_SAVER_OWNER_NOTE)) != FALSE, c.other);
            if (c.other) {
                EXPECT_EQ(session.Text(IDC_SAVER_OWNER_NOTE),
                          L"The screen saver is a setting of " + c.session.Text() +
                              L", the user logged on to Windows. This sheet runs as another user and cannot install "
                              L"it.");
            }
            // The command as the button would send it, disabled or not.
            HWND button = session.Control(IDC_SCREENSAVER);
            // A disabled button cannot be clicked, so the command goes straight to its parent. For
            // another user it must start nothing; for the sheet's own user it starts the installer
            // once, and RecordStart fails that start.
            SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(IDC_SCREENSAVER, BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
            EXPECT_TRUE(session.Close(true));
        }
        EXPECT_EQ(g_starts.size(), c.other ? 0u : 1u) << "the saver's installer";
        EXPECT_EQ(GetDoubleClickTime(), timeBefore);
    }
    // The real process creator and session lookup are put back, so later tests start programs and
    // look up the session user as usual.
    CreateProcessForStart = savedCreator;
    SetSessionUserForTest(nullptr);
}

// The session's user looked up by name and compared with the token's SID:
// the own account in each form the lookup finds it, other accounts that it
// finds, and names it cannot find (or finds in another domain than named),
// where only the names can decide.
TEST(SessionUserBySid, LookedUpAccountAgainstTheTokensUser)
{
    const AccountName self = ProcessUser();
    ASSERT_TRUE(self.Known());
    const struct {
        const char *name;
        AccountName session;
        SidMatch match;
    } cases[] = {
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        {"the own account without a domain", {std::wstring(), self.name}, SidMatch::Same},
        {"the own account in its domain", self, SidMatch::Same},
        {"a well-known account", {L"NT AUTHORITY", L"SYSTEM"}, SidMatch::Other},
        {"a group", {L"BUILTIN", L"Administrators"}, SidMatch::Other},
        {"an account the lookup does not know", {L"TERMINAL", L"operator"}, SidMatch::Unknown},
        {"the own name in another domain", {self.domain + L"X", self.name}, SidMatch::Unknown},
        {"no user", {}, SidMatch::Unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Same only when the looked-up SID is the token's own; Other when the lookup finds a
        // different account or group.
        EXPECT_EQ(SessionUserBySid(c.session), c.match);
    }
}

// Wine makes every program an administrator, but under an impersonated
// token without the Administrators group the check answers no.
TEST(IsUserAdmin, RestrictedTokenIsNoAdministrator)
{
    // Clears any administrator hook so that IsUserAdmin runs its real check.
    SetIsUserAdminForTest(nullptr);
    HANDLE process = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &process));
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    // Builds the SID of the built-in Administrators group: NT authority with its two
    // subauthorities.
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                         0, 0, &admins));
    SID_AND_ATTRIBUTES disabled = {admins, 0};
    HANDLE restricted = nullptr;
    // Passing the Administrators SID as one to disable makes it deny-only in the new token, so a
    // membership check under that token does not count it.
    ASSERT_TRUE(CreateRestrictedToken(process, 0, 1, &disabled, 0, nullptr, 0, nullptr, &restricted));
    EXPECT_TRUE(IsUserAdmin());
    ASSERT_TRUE(ImpersonateLoggedOnUser(restricted));
    // The result under the restricted token is kept and checked only after RevertToSelf, so the
    // thread is back on its own token before any expectation runs; the check before and after
    // shows the process itself counts as an administrator.
    bool underRestricted = IsUserAdmin();
    RevertToSelf();
    EXPECT_FALSE(underRestricted);
    EXPECT_TRUE(IsUserAdmin());
    // The restricted token, the SID and the process token are each released once the checks are
    // done.
    CloseHandle(restricted);
    FreeSid(admins);
    CloseHandle(process);
}

}  // namespace
