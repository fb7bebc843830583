// The log-on arrangement: the real tool against the prefix's machine-wide
// Run key and common Startup folder, and the install logic in this process
// with scratch keys and folders standing in where Wine cannot refuse access.
#include <gtest/gtest.h>
#include <functional>
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include "boot_off.h"
#include "boot_off_rights.h"
#include "process.h"
#include "shell_link.h"
#include "tool_folder.h"

namespace {

// Subkey path of the Run key. The real tool's checks read it under HKEY_LOCAL_MACHINE, and the
// logic checks read it under the scratch machine and user roots, so every check finds the value at
// the same relative place.
const char kRunPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Each wide character is cast to a char one by one, so the text stays intact only while every
// character is below 128.
std::string Narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end());  // the paths here are plain ASCII
}

// The string value `name` under `root`\`path`; empty when it is missing.
bool ReadValue(HKEY root, const char *path, std::string &value)
{
    // Returns false, and leaves `value` untouched, when the key cannot be opened for querying,
    // when the value cannot be read, or when its type is anything but REG_SZ.
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char buffer[1024] = "";
    // The zero-filled buffer and a size one byte short of it keep the last byte zero, so `value =
    // buffer` always finds an end even if the stored string has no terminator. A value longer than
    // 1023 bytes fails the query and reads as absent.
    DWORD size = sizeof buffer - 1, type = 0;
    LONG status = RegQueryValueExA(key, "Dectivate Touch", nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return false;
    value = buffer;
    return true;
}

// What ReadShortcut found. When `found` is false, all four strings are empty.
struct Shortcut {
    bool found = false;
    std::string target, description, arguments, workingDir;
};

// Reads a shortcut back through IShellLinkA.
Shortcut ReadShortcut(const std::string &file)
{
    Shortcut shortcut;
    // An absent file returns `found` false before any COM work starts, so tests can probe a
    // missing shortcut cheaply.
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return shortcut;
    // Paired with the CoUninitialize below on every path that gets this far, including a failed
    // create or load.
    CoInitialize(nullptr);
    IShellLinkA *link = nullptr;
    IPersistFile *persist = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void **>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)))) {
        std::wstring wide(file.begin(), file.end());
        // Only a successful Load sets `found`. A file that exists but is not a shortcut still
        // reads as not found.
        if (SUCCEEDED(persist->Load(wide.c_str(), STGM_READ))) {
            char text[MAX_PATH] = "";
            WIN32_FIND_DATAA data;
            shortcut.found = true;
            // SLGP_RAWPATH returns the target as stored, without expanding environment strings.
            // The one `text` buffer is then overwritten by each getter in turn.
            link->GetPath(text, MAX_PATH, &data, SLGP_RAWPATH);
            shortcut.target = text;
            link->GetDescription(text, MAX_PATH);
            shortcut.description = text;
            link->GetArguments(text, MAX_PATH);
            shortcut.arguments = text;
            link->GetWorkingDirectory(text, MAX_PATH);
            shortcut.workingDir = text;
        }
    }
    // Released in reverse order of acquisition, and only when the interface was obtained.
    if (persist)
        persist->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return shortcut;
}

void ExpectShortcutTo(const std::string &file, const std::string &target)
{
    // An ASSERT failure here returns only from this helper, not from the calling test, which then
    // goes on with its later checks.
    Shortcut shortcut = ReadShortcut(file);
    ASSERT_TRUE(shortcut.found) << file;
    EXPECT_EQ(shortcut.target, target);
    EXPECT_EQ(shortcut.description, "Moxtel.exe");
    // The shortcut must carry no arguments and no working directory.
    EXPECT_EQ(shortcut.arguments, "");  // started without arguments: dynamic mode
    EXPECT_EQ(shortcut.workingDir, "");
}

// --- The real tool, the prefix's HKEY_LOCAL_MACHINE and common Startup folder.

class BootOffTool : public ::testing::Test {
protected:
    std::string startupLink;
    void SetUp() override
    {
        char folder[MAX_PATH] = "";
        // CSIDL_COMMON_STARTUP with create set to TRUE: the machine-wide Startup folder, made if
        // missing.
        ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_STARTUP, TRUE));
        startupLink = std::string(folder) + "\\Moxtel.exe.lnk";
        // Cleaning before as well as after keeps a value or shortcut left by an aborted earlier
        // run from passing or failing this run.
        Clean();
    }
    void TearDown() override { Clean(); }
    // Removes the tool's Run value and its shortcut. Either may already be missing, and neither
    // call's result is checked.
    void Clean()
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunPath, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "Dectivate Touch");
            RegCloseKey(key);
        }
        DeleteFileA(startupLink.c_str());
    }
    static RunResult Run(const std::wstring &program, const wchar_t *arguments)
    {
        // The program path is quoted so a folder name with a blank stays one token, e.g.
        // "\"C:\\Moxtel Boot Tools\\Moxtel.exe\" installBootOff".
        return RunAnswering(L"\"" + program + L"\" " + arguments, 20000);
    }
};

TEST_F(BootOffTool, InstallTwiceThenRemove)
{
    // First from a folder whose name has a blank, then from the build folder:
    // the second install replaces both entries.
    ToolFolder blank(L"Moxtel Boot Tools");
    ASSERT_TRUE(blank.Add(BesideTest(L"Moxtel.exe"), L"Moxtel.exe"));
    // Runs the tool first from the blank-named copy, then from the build folder. After the second
    // pass the checks see only the second path, which shows that the earlier value and shortcut
    // were overwritten rather than added to.
    for (const std::wstring &tool : {blank.File(L"Moxtel.exe"), BesideTest(L"Moxtel.exe")}) {
        SCOPED_TRACE(Narrow(tool));
        RunResult r = Run(tool, L"installBootOff");
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0u);
        EXPECT_TRUE(r.boxes.empty());
        std::string value;
        ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kRunPath, value));
        // The Run value is the tool's own quoted path followed by " off", e.g.
        // "\"C:\\x\\Moxtel.exe\" off".
        EXPECT_EQ(value, "\"" + Narrow(tool) + "\" off");
        ExpectShortcutTo(startupLink, Narrow(tool));
    }

    // Only one uninstall is needed, because both installs used the same value name and the same
    // shortcut file.
    RunResult r = Run(BesideTest(L"Moxtel.exe"), L"uninstallBootOff");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_TRUE(r.boxes.empty());
    std::string value;
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kRunPath, value));
    EXPECT_EQ(GetFileAttributesA(startupLink.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(BootOffTool, RemovingWhatIsNotInstalledSaysSo)
{
    // Nothing is installed, since SetUp cleaned. Exit code 0 shows that a failed removal still
    // ends normally; the failure shows only as a message box.
    RunResult r = Run(BesideTest(L"Moxtel.exe"), L"uninstallBootOff");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u);
    ASSERT_EQ(r.boxes.size(), 1u);  // the missing shortcut is no failure
    EXPECT_EQ(r.boxes[0].caption, L"Moxtel");
    EXPECT_EQ(r.boxes[0].text, L"RegDeleteValue failed!");
    EXPECT_TRUE(r.boxes[0].hasIcon);
}

// --- The install logic in this process, with scratch places.

typedef std::vector<std::pair<std::string, bool>> Reports;  // text, error icon
// Each call of places.report and places.rightsNeeded appends here in call order, so a test pins
// both which messages came and in what order.
Reports g_reports;
const char kRightsBox[] = "<administrator rights needed>";
// A machine root whose keys refuse writing, as HKLM does to a process without
// an administrator's rights (Wine refuses nothing itself).
HKEY g_refusedMachine = nullptr;
// Passed as places.openKey. It denies only write access (set value or create subkey) to the root
// held in g_refusedMachine; reads, and every other root, go to RegOpenKeyExA unchanged.
LONG WINAPI OpenRefusingMachineWrites(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key)
{
    if (root == g_refusedMachine && (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)))
        return ERROR_ACCESS_DENIED;
    return RegOpenKeyExA(root, path, options, access, key);
}
// The callbacks set in SetUp capture nothing, so they read these globals. A test changes a global
// to make the folder or the program path unknown, or to move the folder.
std::string g_startupFolder;
bool g_haveStartupFolder = true;
bool g_haveProgramPath = true;
const char kProgram[] = "C:\\Program Files\\Touch Tools\\Moxtel.exe";

class BootOffLogic : public ::testing::Test {
protected:
    // Scratch tree under HKEY_CURRENT_USER. It holds a "Machine" and a "User" subkey that are
    // handed to the code under test as its two roots.
    const char *kScratch = "Software\\MoxtelBootOffTests";
    ToolFolder startup{L"moxtel_startup"};
    HKEY machine = nullptr, user = nullptr;
    BootOffPlaces places;

    void SetUp() override
    {
        // Deletes leftovers of an aborted run first, so both roots start empty. In particular, the
        // machine root has no Run key until MachineKeyOpens makes one.
        RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kScratch) + "\\Machine").c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &machine, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kScratch) + "\\User").c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &user, nullptr),
                  ERROR_SUCCESS);
        g_reports.clear();
        g_startupFolder = Narrow(startup.path());
        g_haveStartupFolder = g_haveProgramPath = true;
        // The Run key paths are resolved under these handles, so nothing under the real
        // HKEY_LOCAL_MACHINE is touched.
        places.machineRoot = machine;
        places.userRoot = user;
        places.startupFolder = [](std::string &folder) {
            folder = g_startupFolder;
            return g_haveStartupFolder;
        };
        places.programPath = [](std::string &path) {
            path = kProgram;
            return g_haveProgramPath;
        };
        places.report = [](const char *text, bool errorIcon) { g_reports.emplace_back(text, errorIcon); };
        places.rightsNeeded = [] { g_reports.emplace_back(kRightsBox, true); };
        // Clearing this makes OpenRefusingMachineWrites refuse nothing. places.openKey itself is
        // not reset, so after Fresh a table case starts unrefused until it calls
        // RefuseMachineWrites again.
        g_refusedMachine = nullptr;
    }
    void TearDown() override
    {
        if (machine)
            RegCloseKey(machine);
        if (user)
            RegCloseKey(user);
        machine = user = nullptr;
        RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
    }
    // Starts a case of a table afresh.
    void Fresh()
    {
        // Also resets userRoot and the globals that a table case changed. The handles closed here
        // are reopened by SetUp.
        TearDown();
        SetUp();
    }
    // Gives the stand-in machine root a Run key, so it can be opened.
    void MachineKeyOpens()
    {
        HKEY run;
        // Without this key, opening the machine-wide Run key fails, and the install logic takes
        // the user's key instead.
        ASSERT_EQ(RegCreateKeyExA(machine, kRunPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &run, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(run);
    }
    void RefuseMachineWrites()
    {
        g_refusedMachine = machine;
        // Both steps are needed: the open function checks the global, and the global alone has no
        // effect until places uses that function.
        places.openKey = OpenRefusingMachineWrites;
    }
    void SetValue(HKEY root, const std::string &text)
    {
        HKEY run;
        ASSERT_EQ(RegCreateKeyExA(root, kRunPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &run, nullptr),
                  ERROR_SUCCESS);
        // The size counts the terminating zero. The result is not checked; later reads show
        // whether the value landed.
        RegSetValueExA(run, "Dectivate Touch", 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
        RegCloseKey(run);
    }
    std::string Link() const { return g_startupFolder + "\\Moxtel.exe.lnk"; }
    void InstallShortcutOnly()
    {
        std::string link = Link();
        // Writes only the shortcut, without any Run value, so removal tests can prepare each half
        // on its own.
        ASSERT_EQ(WriteShortcut(kProgram, "Moxtel.exe", [&link](std::string &path) {
                      path = link;
                      return true;
                  }),
                  ShortcutResult::Saved);
    }
    bool LinkExists() const { return GetFileAttributesA(Link().c_str()) != INVALID_FILE_ATTRIBUTES; }
};

// With kProgram this is "\"C:\\Program Files\\Touch Tools\\Moxtel.exe\" off"; the quotes keep the
// blank-containing path as one token.
const std::string kValue = std::string("\"") + kProgram + "\" off";

TEST_F(BootOffLogic, MachineWideKeyWhenItOpens)
{
    MachineKeyOpens();
    InstallBootOff(places);
    EXPECT_TRUE(g_reports.empty());
    std::string value;
    // The machine root's Run key opened, so the value went there and not into the user's key.
    ASSERT_TRUE(ReadValue(machine, kRunPath, value));
    EXPECT_EQ(value, kValue);
    EXPECT_FALSE(ReadValue(user, kRunPath, value));
    ExpectShortcutTo(Link(), kProgram);
}

TEST_F(BootOffLogic, FallsBackToTheUsersKey)
{
    // With no Run key under the machine root, the value goes into the user's key, and the fallback
    // produces no report.
    InstallBootOff(places);  // the machine root has no Run key: opening it fails
    EXPECT_TRUE(g_reports.empty());
    std::string value;
    ASSERT_TRUE(ReadValue(user, kRunPath, value));
    EXPECT_EQ(value, kValue);
    ExpectShortcutTo(Link(), kProgram);
}

TEST_F(BootOffLogic, NeitherKeyStillWritesTheShortcut)
{
    // A deleted key takes no subkeys, so creating the user's Run key fails.
    HKEY gone;
    // The handle stays open after RegDeleteKeyA, so every later attempt to create a subkey under
    // it fails.
    ASSERT_EQ(RegCreateKeyExA(user, "Gone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &gone, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(user, "Gone"), ERROR_SUCCESS);
    places.userRoot = gone;
    InstallBootOff(places);
    // Two reports with the error icon, in this exact order, and the shortcut is still written.
    // Registry failure does not stop the shortcut step.
    EXPECT_EQ(g_reports, (Reports{{"RegCreateKey failed!", true}, {"RegOpenKey failed!", true}}));
    ExpectShortcutTo(Link(), kProgram);

    g_reports.clear();
    UninstallBootOff(places);
    // Uninstall meets the same two registry failures, but still deletes the shortcut.
    EXPECT_EQ(g_reports, (Reports{{"RegCreateKey failed!", true}, {"RegOpenKey failed!", true}}));
    EXPECT_FALSE(LinkExists());
    RegCloseKey(gone);
}

TEST_F(BootOffLogic, UninstallThroughMachineKeyLeavesTheUsersValue)
{
    InstallBootOff(places);  // lands under the user's key
    MachineKeyOpens();
    UninstallBootOff(places);
    // Once the machine Run key opens, uninstall deletes only there. The missing value there is
    // reported, and the user's value is not looked for.
    EXPECT_EQ(g_reports, (Reports{{"RegDeleteValue failed!", true}}));
    std::string value;
    EXPECT_TRUE(ReadValue(user, kRunPath, value));
    EXPECT_FALSE(LinkExists());
}

TEST_F(BootOffLogic, InstallThenUninstallThenUninstallAgain)
{
    InstallBootOff(places);
    UninstallBootOff(places);
    EXPECT_TRUE(g_reports.empty());
    std::string value;
    EXPECT_FALSE(ReadValue(user, kRunPath, value));
    EXPECT_FALSE(LinkExists());
    UninstallBootOff(places);
    // A second removal reports only the missing value. The already missing shortcut adds no
    // report.
    EXPECT_EQ(g_reports, (Reports{{"RegDeleteValue failed!", true}}));
}

TEST_F(BootOffLogic, StartupFolderUnknown)
{
    g_haveStartupFolder = false;
    InstallBootOff(places);
    // A missing Startup folder is reported without the error icon, and does not stop the registry
    // step in either direction.
    EXPECT_EQ(g_reports, (Reports{{"Get Autostart folder failed.", false}}));
    std::string value;
    EXPECT_TRUE(ReadValue(user, kRunPath, value));  // the value is written all the same
    g_reports.clear();
    UninstallBootOff(places);
    EXPECT_EQ(g_reports, (Reports{{"Get Autostart folder failed.", false}}));
    EXPECT_FALSE(ReadValue(user, kRunPath, value));
}

TEST_F(BootOffLogic, ShortcutCannotBeSaved)
{
    // The folder does not exist, so saving the shortcut fails. This is reported without the error
    // icon.
    g_startupFolder += "\\missing\\folder";
    InstallBootOff(places);
    EXPECT_EQ(g_reports, (Reports{{"IPersistFile->Save() Error", false}}));
}

TEST_F(BootOffLogic, OwnPathUnknownWritesNothing)
{
    g_haveProgramPath = false;
    InstallBootOff(places);
    // Without the program's own path, install stops before touching either the registry or the
    // shortcut.
    EXPECT_EQ(g_reports, (Reports{{"Get module name failed!", true}}));
    std::string value;
    EXPECT_FALSE(ReadValue(user, kRunPath, value));
    EXPECT_FALSE(LinkExists());
}

// --- Without an administrator's rights: all or nothing.

struct Refusal {
    const char *name;
    // `userKeyGone` makes every Run key creation under the user's root fail. `noFolder` makes the
    // Startup folder unknown.
    bool machineRefused, userKeyGone, noFolder;
    const char *valueBefore;  // in the user's key; nullptr: none
    // When set, a file that is not a real shortcut is placed at the shortcut path before install,
    // so that the exact bytes can be compared afterwards.
    bool linkBefore;
};

TEST_F(BootOffLogic, InstallThatCannotWriteBothLeavesAllAsItWas)
{
    const Refusal cases[] = {
        {"shortcut refused after the user's value", true, false, false, nullptr, false},
        {"shortcut refused, an older value in the user's key", true, false, false, "\"C:\\old\\Moxtel.exe\" off", false},
        {"startup folder unknown", true, false, true, nullptr, false},
        {"no Run key at all, a shortcut there before", true, true, false, nullptr, true},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case refuses machine writes while the machine Run key still opens, so a write
        // attempt there is denied and the user's key is tried.
        Fresh();
        RefuseMachineWrites();
        MachineKeyOpens();
        HKEY gone = nullptr;
        if (c.valueBefore)
            SetValue(user, c.valueBefore);
        if (c.userKeyGone) {
            ASSERT_EQ(RegCreateKeyExA(user, "Gone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &gone, nullptr),
                      ERROR_SUCCESS);
            ASSERT_EQ(RegDeleteKeyA(user, "Gone"), ERROR_SUCCESS);
            places.userRoot = gone;
        }
        std::string before = "a shortcut of someone else";
        // The file is written at the unmodified folder, so in this case saving the shortcut itself
        // could succeed; only the registry half fails.
        if (c.linkBefore) {
            HANDLE file = CreateFileA(Link().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, before.data(), static_cast<DWORD>(before.size()), &written, nullptr);
            CloseHandle(file);
        } else if (!c.noFolder) {
            g_startupFolder += "\\refused";  // saving there fails, as the common Startup folder refuses
        }
        // When `noFolder` is false, the callback reports success with the folder chosen above.
        g_haveStartupFolder = !c.noFolder;

        InstallBootOffAllOrNothing(places);
        // In every case a single box with the error icon: the rights-needed message and nothing
        // else.
        EXPECT_EQ(g_reports, (Reports{{kRightsBox, true}}));
        std::string value;
        // A value that was there before is back as it was, and a value written during the attempt
        // is gone.
        EXPECT_EQ(ReadValue(user, kRunPath, value), c.valueBefore != nullptr);
        if (c.valueBefore) {
            EXPECT_EQ(value, c.valueBefore);
        }
        EXPECT_FALSE(ReadValue(machine, kRunPath, value));
        if (c.linkBefore) {
            std::ifstream in(Link(), std::ios::binary);
            std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Comparing raw bytes shows that the earlier file was put back unchanged, not replaced
            // by a fresh shortcut.
            EXPECT_EQ(after, before) << "the shortcut that was there is back";
        } else {
            EXPECT_FALSE(LinkExists());
        }
        if (gone)
            RegCloseKey(gone);
        // When the folder was moved to a missing subfolder, this delete finds nothing and simply
        // fails.
        DeleteFileA(Link().c_str());
    }
}

TEST_F(BootOffLogic, InstallThatCanWriteBothDoesSoWithoutABox)
{
    // Only the machine root refuses. The user's key and the scratch folder accept both halves, so
    // all or nothing finishes without a box.
    RefuseMachineWrites();  // the user's key and the folder take it
    InstallBootOffAllOrNothing(places);
    EXPECT_TRUE(g_reports.empty());
    std::string value;
    ASSERT_TRUE(ReadValue(user, kRunPath, value));
    EXPECT_EQ(value, kValue);
    ExpectShortcutTo(Link(), kProgram);

    g_reports.clear();
    g_haveProgramPath = false;
    InstallBootOffAllOrNothing(places);
    // A missing program path gives the same report as in the step-by-step install, not the
    // rights-needed box.
    EXPECT_EQ(g_reports, (Reports{{"Get module name failed!", true}}));
}

// A shortcut that cannot be deleted: read-only, which Wine refuses to delete.
void MakeReadOnly(const std::string &file)
{
    // Replaces all attributes with read-only alone. The loop below sets them back to normal before
    // deleting.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
}

TEST_F(BootOffLogic, RemovalReportsBothFailuresOrNeedsRights)
{
    const struct {
        const char *name;
        // `machineValue` puts kValue under the machine root. Otherwise `machineRefused` puts it in
        // the user's key. `linkStuck` makes the shortcut read-only. The last three fields are what
        // must remain afterwards.
        bool allOrNothing, machineValue, machineRefused, linkStuck;
        Reports reports;
        bool machineValueAfter, userValueAfter, linkAfter;
    } cases[] = {
        {"administrator, nothing installed, shortcut stuck", false, false, false, true,
         {{"RegDeleteValue failed!", true}, {"DeleteFile failed!", true}}, false, false, true},
        {"administrator, machine-wide arrangement", false, true, false, false, {}, false, false, false},
        {"refused machine-wide value: both stay", true, true, true, false, {{kRightsBox, true}}, true, false, true},
        {"the user's value goes, the shortcut is stuck", true, false, true, true, {{kRightsBox, true}}, false, false,
         true},
        {"the user's value and the shortcut go", true, false, true, false, {}, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The machine Run key always opens here. With writes refused, a delete there is denied,
        // and removal falls to the user's key. Example: "the user's value goes, the shortcut is
        // stuck" removes the user's value, fails on the read-only shortcut, shows the rights box,
        // and does not put the value back.
        MachineKeyOpens();
        if (c.machineValue)
            SetValue(machine, kValue);
        else if (c.machineRefused)
            SetValue(user, kValue);
        if (c.machineRefused)
            RefuseMachineWrites();
        InstallShortcutOnly();
        if (c.linkStuck)
            MakeReadOnly(Link());
        if (c.allOrNothing)
            UninstallBootOffAllOrNothing(places);
        else
            UninstallBootOff(places);
        EXPECT_EQ(g_reports, c.reports);
        std::string value;
        EXPECT_EQ(ReadValue(machine, kRunPath, value), c.machineValueAfter);
        EXPECT_EQ(ReadValue(user, kRunPath, value), c.userValueAfter);
        EXPECT_EQ(LinkExists(), c.linkAfter);
        // Clears read-only so the delete succeeds and the next case starts without a shortcut.
        SetFileAttributesA(Link().c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(Link().c_str());
    }
}

// --- Which way, by the rights of the process.

Elevation g_elevation = Elevation::Elevated;
bool g_administrator = true;
// Read by the rights callbacks and by RecordingShellExecute. A nonzero value makes the shell call
// fail with that last error.
DWORD g_shellError = 0;  // 0: the elevated tool starts and ends with 3
struct ShellCall {
    std::wstring verb, file, parameters;
    ULONG mask = 0;
    HWND owner = nullptr;
};
std::vector<ShellCall> g_shellCalls;
// Stands in for the window the user started the tool from.
const HWND kPromptOwner = reinterpret_cast<HWND>(0x1234);
// Set: the started tool runs here, as the elevated start would, and is as
// held back as this one was (UAC set, not yet in force).
std::function<int()> g_startedTool;
// Exit code of the nested run that g_startedTool starts inside RecordingShellExecute.
int g_startedToolCode = -1;

BOOL WINAPI RecordingShellExecute(SHELLEXECUTEINFOW *info)
{
    // Every call is recorded before any outcome, so a refused elevation still counts as one
    // attempt.
    g_shellCalls.push_back({info->lpVerb, info->lpFile, info->lpParameters, info->fMask, info->hwnd});
    if (g_shellError) {
        SetLastError(g_shellError);
        return FALSE;
    }
    // Runs the nested tool synchronously, inside the outer tool's shell call, before the process
    // handle is returned.
    if (g_startedTool)
        g_startedToolCode = g_startedTool();
    // Stands in for the elevated tool: a process that ends with 3.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // A writable array, because CreateProcessW may modify the command line buffer it is given.
    wchar_t command[] = L"cmd.exe /c exit 3";
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return FALSE;
    CloseHandle(process.hThread);
    // The caller gets the process handle, as SEE_MASK_NOCLOSEPROCESS asks, and owns it from here.
    // Exit code 3 tells a code returned from the elevated run apart from 0.
    info->hProcess = process.hProcess;
    return TRUE;
}

TEST_F(BootOffLogic, ElevatedOrPreUacAdministratorsGetTheStepsOthersTheElevationOrAllOrNothing)
{
    enum class Way { Steps, Elevation, AllOrNothing };
    const struct {
        const char *name;
        Elevation elevation;
        bool administrator;
        DWORD shellError;
        Way way;
    } cases[] = {
        {"elevated", Elevation::Elevated, true, 0, Way::Steps},
        {"administrator before UAC", Elevation::NoUac, true, 0, Way::Steps},
        {"limited user before UAC", Elevation::NoUac, false, 0, Way::AllOrNothing},
        {"filtered token, elevation granted", Elevation::Limited, false, 0, Way::Elevation},
        {"filtered token, elevation refused", Elevation::Limited, false, ERROR_CANCELLED, Way::AllOrNothing},
        {"filtered token, elevation impossible", Elevation::Limited, false, ERROR_FILE_NOT_FOUND,
         Way::AllOrNothing},
    };
    char self[MAX_PATH] = "";
    // The elevation request must name this very executable, with the action word as its only
    // parameter.
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool install : {true, false}) {
            SCOPED_TRACE(install ? "installBootOff" : "uninstallBootOff");
            Fresh();
            // The steps keep the user's value without the shortcut and say so;
            // all or nothing takes it back.
            RefuseMachineWrites();
            // Each case is set up so the step-by-step path leaves something half done. Install:
            // the user's value is written, but the shortcut save fails. Uninstall: the machine
            // value cannot go, but the shortcut can.
            MachineKeyOpens();
            if (install) {
                g_startupFolder += "\\refused";
            } else {
                SetValue(machine, kValue);
                InstallShortcutOnly();
            }
            g_elevation = c.elevation;
            g_administrator = c.administrator;
            g_shellError = c.shellError;
            g_shellCalls.clear();
            BootOffRights rights;
            rights.elevation = [] { return g_elevation; };
            rights.administrator = [] { return g_administrator; };
            rights.shellExecute = RecordingShellExecute;
            rights.promptOwner = [] { return kPromptOwner; };
            const char *word = install ? "installBootOff" : "uninstallBootOff";
            // Returns 3, the started process's code, only when elevation is granted; otherwise 0.
            int code = ArrangeBootOff(install, word, places, rights);

            EXPECT_EQ(code, c.way == Way::Elevation ? 3 : 0);
            // Every Limited case asks for elevation exactly once, even when the request is refused
            // or impossible. The other cases never ask.
            EXPECT_EQ(g_shellCalls.size(), c.elevation == Elevation::Limited ? 1u : 0u);
            if (!g_shellCalls.empty()) {
                EXPECT_EQ(g_shellCalls[0].verb, L"runas");
                EXPECT_EQ(Narrow(g_shellCalls[0].file), self);
                EXPECT_EQ(Narrow(g_shellCalls[0].parameters), word);
                EXPECT_TRUE(g_shellCalls[0].mask & SEE_MASK_NOCLOSEPROCESS);
                EXPECT_EQ(g_shellCalls[0].owner, kPromptOwner) << "the prompt belongs to the user's window";
            }
            std::string value;
            if (c.way == Way::Elevation) {
                EXPECT_TRUE(g_reports.empty()) << "the elevated tool does the work";
                // Nothing ran in this process. The machine value prepared for uninstall is still
                // there, and install wrote none.
                EXPECT_EQ(ReadValue(machine, kRunPath, value), !install);
            } else if (install) {
                EXPECT_EQ(ReadValue(user, kRunPath, value), c.way == Way::Steps);
                Reports expected = c.way == Way::Steps ? Reports{{"IPersistFile->Save() Error", false}}
                                                       : Reports{{kRightsBox, true}};
                EXPECT_EQ(g_reports, expected);
            } else {
                // The machine-wide value cannot go: the steps delete the shortcut regardless.
                EXPECT_TRUE(ReadValue(machine, kRunPath, value));
                // The step-by-step removal deletes the shortcut despite the registry failure. All
                // or nothing leaves it in place.
                EXPECT_EQ(LinkExists(), c.way != Way::Steps);
                Reports expected = c.way == Way::Steps ? Reports{{"RegDeleteValue failed!", true}}
                                                       : Reports{{kRightsBox, true}};
                EXPECT_EQ(g_reports, expected);
            }
            DeleteFileA(Link().c_str());
        }
    }
}

// UAC set but not yet in force: the elevated start comes back as filtered
// as before. It must take the way of a refused elevation (all or nothing,
// the box) instead of elevating again and again, each run waiting for the next.
TEST_F(BootOffLogic, AStartToElevateThatIsStillFilteredDoesNotElevateAgain)
{
    for (bool install : {true, false}) {
        SCOPED_TRACE(install ? "installBootOff" : "uninstallBootOff");
        Fresh();
        RefuseMachineWrites();
        MachineKeyOpens();
        if (install) {
            g_startupFolder += "\\refused";
        } else {
            SetValue(machine, kValue);
            InstallShortcutOnly();
        }
        g_shellError = 0;
        g_shellCalls.clear();
        BootOffRights rights;  // the mark is the real one: this process's wait holds it
        rights.elevation = [] { return Elevation::Limited; };
        rights.administrator = [] { return false; };
        rights.shellExecute = RecordingShellExecute;
        rights.promptOwner = [] { return kPromptOwner; };
        const char *word = install ? "installBootOff" : "uninstallBootOff";
        EXPECT_FALSE(ElevationStartPending());
        // The nested run happens while the outer run waits on its elevation, so it finds the
        // pending mark, skips elevation and takes the all-or-nothing way.
        g_startedTool = [&] { return ArrangeBootOff(install, word, places, rights); };
        int code = ArrangeBootOff(install, word, places, rights);
        g_startedTool = nullptr;

        // Only the outer run called the shell. The nested run returned 0 and produced the only
        // report; the outer run returned the started process's 3.
        EXPECT_EQ(g_shellCalls.size(), 1u) << "one elevation at most";
        EXPECT_EQ(g_startedToolCode, 0);
        EXPECT_EQ(code, 3) << "the started tool's own code";
        EXPECT_EQ(g_reports, (Reports{{kRightsBox, true}})) << "the started tool said that rights are needed";
        std::string value;
        EXPECT_FALSE(ReadValue(user, kRunPath, value)) << "all or nothing";
        EXPECT_EQ(ReadValue(machine, kRunPath, value), !install);
        EXPECT_EQ(LinkExists(), !install);
        // The mark is gone once the outer call returns, so a later run is not taken for a pending
        // elevation.
        EXPECT_FALSE(ElevationStartPending()) << "the mark ends with the wait";
        DeleteFileA(Link().c_str());
    }
}

// The mark's name taken by something that is not this tool's waiting run: a
// mutex from the start, or a mutex or an event made after the check (which
// `startedToElevate` stands in for). No mark of its own, no elevation: the
// way of a refused one.
TEST_F(BootOffLogic, NoElevationWithoutAMarkOfItsOwn)
{
    const struct {
        const char *name;
        bool mutex;       // else an event
        bool afterCheck;  // taken between the check and the tool's own mark
    } cases[] = {
        {"a mutex holds the name", true, false},
        {"a mutex takes the name after the check", true, true},
        {"an event takes the name after the check", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        RefuseMachineWrites();
        MachineKeyOpens();
        g_startupFolder += "\\refused";
        // An object of that name is created before the tool runs, so the tool cannot make that
        // name its own mark.
        HANDLE squatter = c.mutex ? CreateMutexW(nullptr, FALSE, L"Local\\MoxtelElevationStart")
                                  : CreateEventW(nullptr, TRUE, FALSE, L"Local\\MoxtelElevationStart");
        ASSERT_NE(squatter, nullptr);
        if (!c.afterCheck) {
            // With a mutex holding the name, ElevationStartPending reports true, so the run is
            // treated as one already waiting on an elevation.
            EXPECT_TRUE(ElevationStartPending()) << "a name held by another kind of object reads as no mark";
        }
        g_shellError = 0;
        g_shellCalls.clear();
        BootOffRights rights;
        rights.elevation = [] { return Elevation::Limited; };
        rights.administrator = [] { return false; };
        rights.shellExecute = RecordingShellExecute;
        rights.promptOwner = [] { return kPromptOwner; };
        // Makes the tool's attempt to set its own mark report failure, even though the earlier
        // check found nothing.
        if (c.afterCheck)
            rights.startedToElevate = [] { return false; };
        int code = ArrangeBootOff(true, "installBootOff", places, rights);
        // Closed before the checks, so the object does not carry over into the next case.
        CloseHandle(squatter);

        EXPECT_TRUE(g_shellCalls.empty()) << "elevated without the mark";
        // Every case ends like a refused elevation: code 0, the rights box, and no value or
        // shortcut left behind.
        EXPECT_EQ(code, 0);
        EXPECT_EQ(g_reports, (Reports{{kRightsBox, true}}));
        std::string value;
        EXPECT_FALSE(ReadValue(user, kRunPath, value)) << "all or nothing";
        EXPECT_FALSE(LinkExists());
    }
}

}  // namespace
