// Moxtel.exe run as its own process against the simulated driver and the
// real Pellux.dll: what reaches the driver, the exit code and the message
// boxes. The message tests run twice, in English and (LC_ALL=de_DE) German.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <tlhelp32.h>
#include "journal.h"
#include "pellux_loader.h"
#include "process.h"
#include "sim_driver.h"
#include "tool_folder.h"

namespace {

constexpr DWORD kLimitMs = 20000;

std::wstring Tool()
{
    return BesideTest(L"Moxtel.exe");
}

// A copy of the tool in `folder` with the stand-in library `standIn` as its pellux.dll.
bool ToolWithStandIn(ToolFolder &folder, const std::wstring &standIn)
{
    return folder.Add(Tool(), L"Moxtel.exe") && folder.Add(BesideTest(standIn + L"\\pellux.dll"), L"pellux.dll");
}

// std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
RunResult RunTool(const std::wstring &program, const std::wstring &arguments, const std::wstring &workDir = std::wstring())
{
    return RunAnswering(L"\"" + program + L"\"" + arguments, kLimitMs, workDir);
}

// The journal a mode switch leaves on an infrared frame with a newer driver:
// type read, buzzer, then SetTouchMode's own type and version reads.
std::vector<Call> SwitchCalls(BYTE buzzer, BYTE mode)
{
    return {{nt::FIRMWARE, {}}, {nt::BUZZER, {buzzer}}, {nt::FIRMWARE, {}}, {nt::VERSION, {}},
            {nt::TOUCH_MODE, {mode}}};
}

class ModeTool : public ::testing::Test {
protected:
    SimDriver sim;
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << "simulated driver control device not reachable";
        ASSERT_TRUE(sim.UseFrame(65, 0x0203));
        ASSERT_TRUE(sim.ClearJournal());
    }
    void TearDown() override { sim.RefuseOpens(false); }
    std::vector<Call> Sent() { return Calls(sim.Journal()); }
};

TEST_F(ModeTool, ArgumentTableReachesTheDriver)
{
    struct {
        const wchar_t *arguments;  // as they follow the quoted program name
        BYTE buzzer, mode;
    } cases[] = {
        {L" off", 0, 0},        {L"    off", 0, 0},     {L" static", 5, 12},    {L" dynamic", 5, 9},
        {L"", 5, 9},            {L" Off", 5, 9},        {L" OFF", 5, 9},        {L" off ", 5, 9},
        {L" offline", 5, 9},    {L" unknown", 5, 9},    {L" Static", 5, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "arguments [" << std::string(c.arguments, c.arguments + wcslen(c.arguments)) << "]");
        ASSERT_TRUE(sim.ClearJournal());
        RunResult r = RunTool(Tool(), c.arguments);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 1u);
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_EQ(Sent(), SwitchCalls(c.buzzer, c.mode));
    }
}

TEST_F(ModeTool, QuestionMarkShowsHelpAndSendsNothing)
{
    const wchar_t help[] =
        L"Moxtel.exe [ dynamic | static | off | installBootOff | uninstallBootOff ]  /? \r\n\r\n"
        L"{without param}\tTouch mode dynamic\r\ndynamic\t\tTouch mode dynamic\r\nstatic\t\tTouch mode static\r\n"
        L"off\t\tTouch off\r\n\r\ninstallBootOff\tInstall Moxtel to disable touch during boot\r\n"
        L"uninstallBootOff\tUninstall Moxtel to disable touch during boot\r\n\r\n/?\t\tHelp";
    for (const wchar_t *arguments : {L" /?", L" off?", L" installBootOff?"}) {
        SCOPED_TRACE(::testing::Message() << "arguments " << std::string(arguments, arguments + wcslen(arguments)));
        ASSERT_TRUE(sim.ClearJournal());
        RunResult r = RunTool(Tool(), arguments);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0u);
        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].caption, L"Moxtel Help");
        EXPECT_EQ(r.boxes[0].text, help);
        EXPECT_FALSE(r.boxes[0].hasIcon);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(ModeTool, RefusedModeStillEndsWithOne)
{
    struct {
        const char *frame;
        BYTE touchType;
        WORD driver;
        std::vector<Call> sent;
    } cases[] = {
        // SetTouchMode refuses a resistive frame before reading the version.
        {"resistive", 5, 0x0203, {{nt::FIRMWARE, {}}, {nt::BUZZER, {5}}, {nt::FIRMWARE, {}}}},
        {"old driver", 65, 0x0200, {{nt::FIRMWARE, {}}, {nt::BUZZER, {5}}, {nt::FIRMWARE, {}}, {nt::VERSION, {}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(sim.UseFrame(c.touchType, c.driver));
        ASSERT_TRUE(sim.ClearJournal());
        RunResult r = RunTool(Tool(), L" static");
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 1u);
        EXPECT_TRUE(r.boxes.empty());
        EXPECT_EQ(Sent(), c.sent);
    }
}

TEST_F(ModeTool, NoDriverSetsNothingSilently)
{
    ASSERT_TRUE(sim.RefuseOpens(true));
    RunResult r = RunTool(Tool(), L" off");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_TRUE(Sent().empty());
}

// The calls a stand-in library logged in `folder`, one line each.
std::string StandInCalls(const ToolFolder &folder)
{
    std::string calls;
    HANDLE file = CreateFileW(folder.File(L"calls.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return calls;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        calls.append(buffer, got);
    CloseHandle(file);
    return calls;
}

TEST_F(ModeTool, LibraryWithoutBuzzerStillSwitchesTheMode)
{
    ToolFolder folder(L"standin_no_buzzer");
    ASSERT_TRUE(ToolWithStandIn(folder, L"standin_no_buzzer"));
    RunResult r = RunTool(folder.File(L"Moxtel.exe"), L" static");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(StandInCalls(folder), "RequestTouchType\nSetTouchMode 12\n");
}

// The language the rig runs this program in (and so the tool, which inherits it).
bool ExpectGerman()
{
    const char *language = std::getenv("MOXTEL_TEST_LANGUAGE");
    return language && std::strcmp(language, "de") == 0;
}

TEST(ModeLanguage, RigSetsTheExpectedLanguage)
{
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), ExpectGerman() ? LANG_GERMAN : LANG_ENGLISH);
}

const wchar_t *NoLibraryText()
{
    return ExpectGerman()
               ? L"Die zur Kommunikation mit dem Touchtreiber notwendige \nPellux.DLL konnte nicht gefunden werden !"
               : L"The Pellux.DLL could not be found !\nCheck your directory for the missing file !";
}

const wchar_t *NoFunctionText()
{
    return ExpectGerman() ? L"Die aufgerufene DLL-Funktion konnte nicht\n in Pellux.DLL gefunden werden !"
                          : L"The called DLL-function could not be found in Pellux.DLL\nCheck for missing function !";
}

const wchar_t *ErrorCaption()
{
    return ExpectGerman() ? L"VARNO Moxtel.exe : Fehlermeldung !" : L"VARNO Moxtel.exe: Error occured !";
}

class ModeMessages : public ModeTool {
protected:
    // One error box with `text`, exit 0, and nothing reached the driver.
    void ExpectErrorBox(const RunResult &r, const wchar_t *text)
    {
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0u);
        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].text, text);
        EXPECT_EQ(r.boxes[0].caption, ErrorCaption());
        EXPECT_TRUE(r.boxes[0].hasIcon);
        EXPECT_TRUE(Sent().empty());
    }
};

TEST_F(ModeMessages, MissingLibrary)
{
    ToolFolder alone(L"moxtel_alone");
    ASSERT_TRUE(alone.Add(Tool(), L"Moxtel.exe"));
    ExpectErrorBox(RunTool(alone.File(L"Moxtel.exe"), L" off"), NoLibraryText());
}

// The tool alone in its folder, the real library planted where the
// standard search would find it: neither place is searched.
TEST_F(ModeMessages, LibraryOnPathOrInCurrentDirectoryIsNotLoaded)
{
    ToolFolder alone(L"moxtel_planted_tool");
    ToolFolder planted(L"moxtel_planted_cwd");
    ToolFolder onPath(L"moxtel_planted_path");
    ASSERT_TRUE(alone.Add(Tool(), L"Moxtel.exe"));
    // The real library: had it been loaded, it would have read the touch type.
    ASSERT_TRUE(planted.Add(BesideTest(L"Pellux.dll"), L"pellux.dll"));
    ASSERT_TRUE(onPath.Add(BesideTest(L"Pellux.dll"), L"pellux.dll"));
    {
        SCOPED_TRACE("the current folder");
        ExpectErrorBox(RunTool(alone.File(L"Moxtel.exe"), L" off", planted.path()), NoLibraryText());
    }
    {
        SCOPED_TRACE("a folder on PATH");
        wchar_t path[4096] = L"";
        GetEnvironmentVariableW(L"PATH", path, 4096);
        ScopedVariable withPlanted(L"PATH", (onPath.path() + L";" + path).c_str());
        ExpectErrorBox(RunTool(alone.File(L"Moxtel.exe"), L" off", alone.path()), NoLibraryText());
    }
}

std::string Narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end());  // the scratch paths are plain ASCII
}

std::wstring ModuleFile(HMODULE module)
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

// The way of systems without the search flags (before Windows 8 without
// KB2533623, which Wine is not): the program's folder, then the system
// folder, each by its full path; a copy on PATH or in the current folder is
// never taken.
TEST(PelluxLoader, FullPathsTakeOnlyTheProgramAndSystemFolders)
{
    ToolFolder cwd(L"loader_cwd"), onPath(L"loader_path");
    ASSERT_TRUE(cwd.Add(BesideTest(L"Pellux.dll"), L"pellux.dll"));
    ASSERT_TRUE(onPath.Add(BesideTest(L"Pellux.dll"), L"pellux.dll"));
    wchar_t path[4096] = L"", saved[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"PATH", path, 4096);
    ScopedVariable withPlanted(L"PATH", (onPath.path() + L";" + path).c_str());
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(cwd.path().c_str()));
    const struct {
        const char *name;
        bool inProgram, inSystem;
    } cases[] = {{"in neither", false, false}, {"in the program's folder", true, false},
                 {"in the system folder", false, true}, {"in both", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder program(L"loader_program"), system(L"loader_system");
        if (c.inProgram) {
            ASSERT_TRUE(program.Add(BesideTest(L"Pellux.dll"), L"pellux.dll"));
        }
        if (c.inSystem) {
            ASSERT_TRUE(system.Add(BesideTest(L"Pellux.dll"), L"pellux.dll"));
        }
        HMODULE module = LoadPelluxByFullPath(Narrow(program.path()), Narrow(system.path()));
        std::wstring loaded = module ? ModuleFile(module) : L"<none>";
        if (module)
            FreeLibrary(module);
        std::wstring expected = c.inProgram  ? program.File(L"pellux.dll")
                                : c.inSystem ? system.File(L"pellux.dll")
                                             : L"<none>";
        EXPECT_EQ(_wcsicmp(loaded.c_str(), expected.c_str()), 0) << Narrow(loaded);
    }
    EXPECT_EQ(LoadPelluxByFullPath("", ""), nullptr) << "unknown folders are not the current one";
    SetCurrentDirectoryW(saved);
}

TEST_F(ModeMessages, LibraryWithoutNeededFunction)
{
    struct {
        const wchar_t *standIn;
        const char *calls;  // what the tool called in it before giving up
    } cases[] = {
        // The buzzer is set before the tool looks for SetTouchMode.
        {L"standin_no_mode", "RequestTouchType\nSetBuzzerLength 5\n"},
        {L"standin_no_type", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.standIn, c.standIn + wcslen(c.standIn)));
        ToolFolder folder(c.standIn);
        ASSERT_TRUE(ToolWithStandIn(folder, c.standIn));
        ExpectErrorBox(RunTool(folder.File(L"Moxtel.exe"), L" static"), NoFunctionText());
        EXPECT_EQ(StandInCalls(folder), c.calls);
    }
}

// Whether process `pid` has a module named `name` loaded.
bool HasModule(DWORD pid, const wchar_t *name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    MODULEENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szModule, name) == 0;
    CloseHandle(snapshot);
    return found;
}

TEST_F(ModeMessages, MissingFunctionIsReportedBeforeTheLibraryIsReleased)
{
    ToolFolder folder(L"standin_no_mode");
    ASSERT_TRUE(ToolWithStandIn(folder, L"standin_no_mode"));
    ChildProcess tool;
    ASSERT_TRUE(tool.Start(L"\"" + folder.File(L"Moxtel.exe") + L"\" static"));
    HWND box = WaitForMessageBox(tool.pid(), kLimitMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ReadMessageBox(box).text, NoFunctionText());
    EXPECT_TRUE(HasModule(tool.pid(), L"pellux.dll"));
    EXPECT_TRUE(HasModule(tool.pid(), L"Moxtel.exe"));  // the snapshot itself works
    PressOk(box);
    EXPECT_EQ(tool.ExitCodeWithin(kLimitMs), 0u);
}

}  // namespace
