// The log-on arrangement: the real tool against the prefix's machine-wide
// Run key and common Startup folder, and the install logic in this process
// with scratch keys and folders standing in where Wine cannot refuse access.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <string>
#include <utility>
#include <vector>
#include "boot_off.h"
#include "process.h"
#include "tool_folder.h"

namespace {

const char kRunPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

std::string Narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end());  // the paths here are plain ASCII
}

// The string value `name` under `root`\`path`; empty when it is missing.
bool ReadValue(HKEY root, const char *path, std::string &value)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char buffer[1024] = "";
    DWORD size = sizeof buffer - 1, type = 0;
    LONG status = RegQueryValueExA(key, "Dectivate Touch", nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return false;
    value = buffer;
    return true;
}

struct Shortcut {
    bool found = false;
    std::string target, description, arguments, workingDir;
};

// Reads a shortcut back through IShellLinkA.
Shortcut ReadShortcut(const std::string &file)
{
    Shortcut shortcut;
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return shortcut;
    CoInitialize(nullptr);
    IShellLinkA *link = nullptr;
    IPersistFile *persist = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void **>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist)))) {
        std::wstring wide(file.begin(), file.end());
        if (SUCCEEDED(persist->Load(wide.c_str(), STGM_READ))) {
            char text[MAX_PATH] = "";
            WIN32_FIND_DATAA data;
            shortcut.found = true;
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
    if (persist)
        persist->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return shortcut;
}

void ExpectShortcutTo(const std::string &file, const std::string &target)
{
    Shortcut shortcut = ReadShortcut(file);
    ASSERT_TRUE(shortcut.found) << file;
    EXPECT_EQ(shortcut.target, target);
    EXPECT_EQ(shortcut.description, "Moxtel.exe");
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
        ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_STARTUP, TRUE));
        startupLink = std::string(folder) + "\\Moxtel.exe.lnk";
        Clean();
    }
    void TearDown() override { Clean(); }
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
        return RunAnswering(L"\"" + program + L"\" " + arguments, 20000);
    }
};

TEST_F(BootOffTool, InstallTwiceThenRemove)
{
    // First from a folder whose name has a blank, then from the build folder:
    // the second install replaces both entries.
    ToolFolder blank(L"Moxtel Boot Tools");
    ASSERT_TRUE(blank.Add(BesideTest(L"Moxtel.exe"), L"Moxtel.exe"));
    for (const std::wstring &tool : {blank.File(L"Moxtel.exe"), BesideTest(L"Moxtel.exe")}) {
        SCOPED_TRACE(Narrow(tool));
        RunResult r = Run(tool, L"installBootOff");
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0u);
        EXPECT_TRUE(r.boxes.empty());
        std::string value;
        ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kRunPath, value));
        EXPECT_EQ(value, "\"" + Narrow(tool) + "\" off");
        ExpectShortcutTo(startupLink, Narrow(tool));
    }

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
Reports g_reports;
std::string g_startupFolder;
bool g_haveStartupFolder = true;
bool g_haveProgramPath = true;
const char kProgram[] = "C:\\Program Files\\Touch Tools\\Moxtel.exe";

class BootOffLogic : public ::testing::Test {
protected:
    const char *kScratch = "Software\\MoxtelBootOffTests";
    ToolFolder startup{L"moxtel_startup"};
    HKEY machine = nullptr, user = nullptr;
    BootOffPlaces places;

    void SetUp() override
    {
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
    }
    void TearDown() override
    {
        if (machine)
            RegCloseKey(machine);
        if (user)
            RegCloseKey(user);
        RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
    }
    // Gives the stand-in machine root a Run key, so it can be opened.
    void MachineKeyOpens()
    {
        HKEY run;
        ASSERT_EQ(RegCreateKeyExA(machine, kRunPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &run, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(run);
    }
    std::string Link() const { return g_startupFolder + "\\Moxtel.exe.lnk"; }
    bool LinkExists() const { return GetFileAttributesA(Link().c_str()) != INVALID_FILE_ATTRIBUTES; }
};

const std::string kValue = std::string("\"") + kProgram + "\" off";

TEST_F(BootOffLogic, MachineWideKeyWhenItOpens)
{
    MachineKeyOpens();
    InstallBootOff(places);
    EXPECT_TRUE(g_reports.empty());
    std::string value;
    ASSERT_TRUE(ReadValue(machine, kRunPath, value));
    EXPECT_EQ(value, kValue);
    EXPECT_FALSE(ReadValue(user, kRunPath, value));
    ExpectShortcutTo(Link(), kProgram);
}

TEST_F(BootOffLogic, FallsBackToTheUsersKey)
{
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
    ASSERT_EQ(RegCreateKeyExA(user, "Gone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &gone, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(user, "Gone"), ERROR_SUCCESS);
    places.userRoot = gone;
    InstallBootOff(places);
    EXPECT_EQ(g_reports, (Reports{{"RegCreateKey failed!", true}, {"RegOpenKey failed!", true}}));
    ExpectShortcutTo(Link(), kProgram);

    g_reports.clear();
    UninstallBootOff(places);
    EXPECT_EQ(g_reports, (Reports{{"RegCreateKey failed!", true}, {"RegOpenKey failed!", true}}));
    EXPECT_FALSE(LinkExists());
    RegCloseKey(gone);
}

TEST_F(BootOffLogic, UninstallThroughMachineKeyLeavesTheUsersValue)
{
    InstallBootOff(places);  // lands under the user's key
    MachineKeyOpens();
    UninstallBootOff(places);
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
    EXPECT_EQ(g_reports, (Reports{{"RegDeleteValue failed!", true}}));
}

TEST_F(BootOffLogic, StartupFolderUnknown)
{
    g_haveStartupFolder = false;
    InstallBootOff(places);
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
    g_startupFolder += "\\missing\\folder";
    InstallBootOff(places);
    EXPECT_EQ(g_reports, (Reports{{"IPersistFile->Save() Error", false}}));
}

TEST_F(BootOffLogic, OwnPathUnknownWritesNothing)
{
    g_haveProgramPath = false;
    InstallBootOff(places);
    EXPECT_EQ(g_reports, (Reports{{"Get module name failed!", true}}));
    std::string value;
    EXPECT_FALSE(ReadValue(user, kRunPath, value));
    EXPECT_FALSE(LinkExists());
}

}  // namespace
