// The setup program in a Wine prefix of its own (setup-program.sh makes it):
// the refusal without a frame, a silent installation with a simulated frame
// on COM13, a second installation over the first, and the silent removal;
// then its command line (/?, /PORT= with a second frame on COM15) and a
// restart that Windows asks for. The cases build on each other and run in
// this order.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>
#include <shlobj.h>
#include "process.h"
#include "setup_rig.h"
#include "window_probe.h"

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Varno";
const char kBusId[] = "root\\Olbrec";
const char kCategoryKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Extended Properties\\System.ControlPanel.Category";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Above 9: "com3.mode" would name the port itself, not the frame's mode file.
const int kFramePort = 13;
const int kSecondPort = 15;
// The helper's test seam: Windows asks for a restart at installation and removal.
const wchar_t kRestartSeam[] = L"TOUCH_TEST_REBOOT_REQUIRED";

struct PackageFile {
    std::string folder;  // "system", "program" or "syswow64"
    std::string name;
};

// The installed files, from the list the setup program is built from.
std::vector<PackageFile> ListedFiles()
{
    std::ifstream in(SETUP_FILE_LIST);
    std::vector<PackageFile> files;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        // The 32-bit system folder of 64-bit Windows gets files from the 64-bit setup program only.
        if (kind == "syswow64" && sizeof(void *) == 4)
            continue;
        if ((kind == "system" || kind == "program" || kind == "syswow64") && words >> name)
            files.push_back({kind, name});
    }
    return files;
}

std::string SystemDir()
{
    char dir[MAX_PATH];
    GetSystemDirectoryA(dir, sizeof dir);
    return dir;
}
std::string ProgramDir()
{
    char dir[MAX_PATH] = "";
    GetEnvironmentVariableA("ProgramFiles", dir, sizeof dir);
    return std::string(dir) + "\\Tessarin\\Varno";
}
std::string WindowsDir()
{
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    return dir;
}
std::string InstalledPath(const PackageFile &f)
{
    if (f.folder == "syswow64")
        return WindowsDir() + "\\SysWOW64\\" + f.name;
    return (f.folder == "system" ? SystemDir() : ProgramDir()) + "\\" + f.name;
}
std::string BuiltPath(const PackageFile &f)
{
    if (f.folder == "syswow64")
        return std::string(SETUP_BIN32_DIR) + "/" + f.name;
    std::wstring path = BesideTest(std::wstring(f.name.begin(), f.name.end()));
    return std::string(path.begin(), path.end());
}
// The machine type in a PE file's header, 0 when unreadable.
WORD MachineOf(const std::string &path)
{
    std::string image = ReadFileText(path);
    if (image.size() < 0x40)
        return 0;
    DWORD header = 0;
    memcpy(&header, &image[0x3C], sizeof header);
    WORD machine = 0;
    if (header + 6 > image.size() || image.compare(header, 4, std::string("PE\0\0", 4)) != 0)
        return 0;
    memcpy(&machine, &image[header + 4], sizeof machine);
    return machine;
}
// WIN_CERTIFICATE's revision and type of an Authenticode signature (<wintrust.h>).
const WORD kCertRevision2 = 0x0200;
const WORD kCertPkcsSignedData = 0x0002;

// The type of the Authenticode certificate a PE file carries,
// 0 when it has none or the table does not close the file, which would leave
// bytes outside the signed image.
WORD CertificateTypeOf(const std::string &path)
{
    std::string image = ReadFileText(path);
    DWORD header = 0;
    if (image.size() < 0x40)
        return 0;
    memcpy(&header, &image[0x3C], sizeof header);
    const size_t optional = header + 24;
    if (optional + 2 > image.size())
        return 0;
    WORD magic = 0;
    memcpy(&magic, &image[optional], sizeof magic);
    const size_t directories = optional + (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC ? 112 : 96);
    IMAGE_DATA_DIRECTORY security{};
    const size_t entry = directories + IMAGE_DIRECTORY_ENTRY_SECURITY * sizeof security;
    if (entry + sizeof security > image.size())
        return 0;
    memcpy(&security, &image[entry], sizeof security);
    if (security.Size < 8 || static_cast<size_t>(security.VirtualAddress) + security.Size != image.size())
        return 0;
    WORD revision = 0, type = 0;
    memcpy(&revision, &image[security.VirtualAddress + 4], sizeof revision);
    memcpy(&type, &image[security.VirtualAddress + 6], sizeof type);
    return revision == kCertRevision2 ? type : 0;
}
bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
std::string ToUtf8(const std::wstring &text)
{
    std::string out(text.size() * 3 + 1, '\0');
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0],
                                static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? n : 0);
    return out;
}

// Temporary folders the setup program left behind.
int LeftTempFolders()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(temp) + "ns*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do
        ++n;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return n;
}

struct DialogSearch {
    DWORD pid;
    HWND except, found;
};

// A named stdcall function: on i686 a lambda converts only to a cdecl pointer.
BOOL CALLBACK MatchOtherDialog(HWND window, LPARAM data)
{
    DialogSearch *s = reinterpret_cast<DialogSearch *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (owner == s->pid && window != s->except && IsWindowVisible(window) && !strcmp(cls, "#32770")) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of process `pid` other than `except`, waiting up to `ms`.
HWND WaitForOtherDialog(DWORD pid, HWND except, DWORD ms)
{
    DialogSearch search{pid, except, nullptr};
    WaitFor(
        [&] {
            EnumWindows(MatchOtherDialog, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        ms);
    return search.found;
}

// What Windows does to files when it next starts: source and target pairs,
// as listed (a deletion has an empty target).
using PendingOperation = std::pair<std::string, std::string>;
std::vector<PendingOperation> PendingOperations()
{
    std::vector<PendingOperation> operations;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return operations;
    DWORD type = 0, size = 0;
    std::vector<char> list;
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ) {
        list.resize(size + 2);
        RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE *>(list.data()),
                         &size);
    }
    RegCloseKey(key);
    for (size_t at = 0; at < list.size() && list[at];) {
        std::string source = list.data() + at;
        at += source.size() + 1;
        std::string target = at < list.size() ? list.data() + at : "";
        at += target.size() + 1;
        operations.emplace_back(source, target);
    }
    return operations;
}
// `path` (a file or folder) is to be deleted when Windows next starts.
bool PendingDelete(const std::string &path)
{
    for (PendingOperation operation : PendingOperations()) {
        std::string &source = operation.first;
        // A folder may be listed with a backslash at its end.
        if (source.size() > 4 && source.back() == '\\')
            source.pop_back();
        if (operation.second.empty() && !_stricmp(source.c_str(), ("\\??\\" + path).c_str()))
            return true;
    }
    return false;
}
std::vector<std::string> FilesIn(const std::string &folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, ".."))
            names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

bool UninstallKeyExists()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Today's log kept in `folder`.
std::string KeptLogPath(const std::string &folder)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[64];
    snprintf(name, sizeof name, "\\StavelLog%04u%02u%02u.txt", now.wYear, now.wMonth, now.wDay);
    return folder + name;
}
// ... beside the installed files.
std::string KeptLog() { return ReadFileText(KeptLogPath(ProgramDir())); }
// ... in the temporary folder, where a run that installed nothing keeps it.
std::string TempLogPath()
{
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n > 0 && temp[n - 1] == '\\')
        temp[n - 1] = '\0';
    return KeptLogPath(temp);
}
int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::string StartupShortcut()
{
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_STARTUP, TRUE);
    return std::string(folder) + "\\Moxtel.exe.lnk";
}

// The touch-off arrangement at log-on, made by the touch-mode tool at `tool`.
void ArrangeBootOff(const std::wstring &tool, const wchar_t *word)
{
    RunResult run = RunAnswering(L"\"" + tool + L"\" " + word, 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.boxes.empty());
}

// The uninstaller removes the arrangement made by the Moxtel.exe it removes,
// and no other.
struct BootOffLeft {
    bool runValue, shortcut;
};
BootOffLeft BootOffNow()
{
    std::string value;
    return {ReadString(kRunKey, "Dectivate Touch", &value),
            GetFileAttributesA(StartupShortcut().c_str()) != INVALID_FILE_ATTRIBUTES};
}

class SetupProgramTest : public ::testing::Test {
protected:
    static std::string frames;

    static void SetUpTestSuite()
    {
        frames = Env("SIMFRAME_DIR");
        // The frame's port, as a Ports-class device the detection lists.
        ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, ("COM" + std::to_string(kFramePort)).c_str()).empty());
    }
    void SetUp() override { ASSERT_FALSE(frames.empty()) << "run through setup-program.sh"; }

    void Frame(const char *mode) { Frame(kFramePort, mode); }
    void Frame(int port, const char *mode)
    {
        std::string path = frames + "\\com" + std::to_string(port) + ".mode";
        ASSERT_TRUE(WriteFileText(path, mode)) << path;
    }
    // The queries a frame has received.
    int Queries(int port)
    {
        return Count(ReadFileText(frames + "\\com" + std::to_string(port) + ".log"), "query ");
    }
    RunResult Setup(const std::wstring &arguments)
    {
        return RunAnswering(CommandBesideTest(SETUP_NAME) + arguments, 120000);
    }
    // Every listed file is installed as it was built.
    void ExpectFilesInstalled()
    {
        std::vector<PackageFile> files = ListedFiles();
        ASSERT_GE(files.size(), 4u);
        for (const PackageFile &f : files)
            EXPECT_TRUE(ReadFileText(InstalledPath(f)) == ReadFileText(BuiltPath(f))) << f.name;
    }
    // Runs the registered quiet uninstall command and waits for its end:
    // its exit code, STILL_ACTIVE when it did not end.
    DWORD UninstallSilently()
    {
        std::string command;
        if (!ReadString(kUninstallKey, "QuietUninstallString", &command))
            return STILL_ACTIVE;
        ChildProcess uninstaller;
        if (!uninstaller.Start(std::wstring(command.begin(), command.end())))
            return STILL_ACTIVE;
        return uninstaller.ExitCodeWithin(90000);
    }
    // Nothing of the package is there. The quiet removal runs in place and
    // leaves its own file and folder to Windows' next start (which never
    // comes in these tests): at most that file remains, listed for deletion.
    void ExpectNothingInstalled()
    {
        EXPECT_EQ(LeftTempFolders(), 0);
        for (const PackageFile &f : ListedFiles())
            EXPECT_FALSE(Exists(InstalledPath(f))) << f.name;
        if (Exists(ProgramDir())) {
            EXPECT_EQ(FilesIn(ProgramDir()), std::vector<std::string>{"Uninstall.exe"});
            EXPECT_TRUE(PendingDelete(ProgramDir() + "\\Uninstall.exe"));
            EXPECT_TRUE(PendingDelete(ProgramDir()));
        }
        EXPECT_FALSE(UninstallKeyExists());
        DWORD category = 0;
        EXPECT_FALSE(ReadDword(kCategoryKey, (SystemDir() + "\\Corvane.cpl").c_str(), &category));
        EXPECT_TRUE(DevicesWithId(kBusId).empty());
    }
};
std::string SetupProgramTest::frames;

TEST_F(SetupProgramTest, WithoutFrameTheUserIsToldAndNothingIsInstalled)
{
    Frame("silent");
    // The German run of this case (LC_ALL=de_DE on its test entry) gets the German text.
    bool german = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
    struct {
        const wchar_t *arguments;
        size_t boxes;
    } runs[] = {{L"", 1}, {L" /S", 0}};
    for (const auto &c : runs) {
        SCOPED_TRACE(c.boxes ? "with a box" : "silent");
        DeleteFileA(TempLogPath().c_str());
        RunResult run = Setup(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2u);
        ASSERT_EQ(run.boxes.size(), c.boxes);
        if (c.boxes) {
            std::string text = ToUtf8(run.boxes[0].text);
            // The German text with its sharp s, which a wrong encoding of the texts would mangle.
            EXPECT_NE(text.find(german ? "An den seriellen Schnittstellen wurde kein Touchrahmen gefunden. Es wurde "
                                         "nichts installiert.\r\n\r\nSchlie\xc3\x9f" "en Sie den Touchrahmen an"
                                       : "No touch frame was found on the serial ports. Nothing was installed."),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(": ERROR: Detect: InternalDetect: failed."), std::string::npos) << text;
        }
        // Also a silent run leaves the reason where its caller can read it.
        std::string log = ReadFileText(TempLogPath());
        EXPECT_NE(log.find(": ERROR: Detect: InternalDetect: failed.\r\n"), std::string::npos) << log;
        ExpectNothingInstalled();
    }
}

// A helper without its entry points is a helper that cannot be used: the
// run stops before anything is installed, also when the process inherited
// what a parent's own detection found.
TEST_F(SetupProgramTest, HelperWithoutEntryPointsInstallsNothing)
{
    Frame("frame 41");
    SetEnvironmentVariableA("SETUP_DETECT_PORT", "13");
    SetEnvironmentVariableA("SETUP_DETECT_FRAME", "65");
    RunResult run = RunAnswering(CommandBesideTest(L"Varno-Setup-NoEntryPoints.exe") + L" /S", 120000);
    SetEnvironmentVariableA("SETUP_DETECT_PORT", nullptr);
    SetEnvironmentVariableA("SETUP_DETECT_FRAME", nullptr);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_TRUE(run.boxes.empty());
    ExpectNothingInstalled();
}

// The user says no to the frame that was found: exit code 1, nothing installed.
TEST_F(SetupProgramTest, CancelAtTheFoundFrameInstallsNothing)
{
    Frame("frame 41");
    ChildProcess setup;
    ASSERT_TRUE(setup.Start(CommandBesideTest(SETUP_NAME)));
    HWND found = WaitForOtherDialog(setup.pid(), nullptr, 60000);
    ASSERT_NE(found, nullptr);
    std::string text = ToUtf8(ReadMessageBox(found).text);
    EXPECT_NE(text.find("Touch frame found on COM13: type 65 (infrared)."), std::string::npos) << text;
    PostMessageA(found, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    DWORD code = 0;
    ASSERT_TRUE(setup.Wait(30000, &code));
    EXPECT_EQ(code, 1u);
    ExpectNothingInstalled();
}

TEST_F(SetupProgramTest, SilentInstallationWithFrame)
{
    Frame("frame 41");
    RunResult run = Setup(L" /S");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());

    ExpectFilesInstalled();
    // The touch API for the programs of both kinds on 64-bit Windows.
    if (sizeof(void *) == 8) {
        EXPECT_EQ(MachineOf(SystemDir() + "\\Pellux.dll"), IMAGE_FILE_MACHINE_AMD64);
        EXPECT_EQ(MachineOf(WindowsDir() + "\\SysWOW64\\Pellux.dll"), IMAGE_FILE_MACHINE_I386);
    }
    EXPECT_EQ(LeftTempFolders(), 0);
    std::string uninstaller = ProgramDir() + "\\Uninstall.exe";
    EXPECT_TRUE(Exists(uninstaller));
    // What Programs and Features shows and runs.
    const std::string quoted = "\"" + uninstaller + "\"";
    struct {
        const char *name;
        std::string text;
    } strings[] = {
        {"UninstallString", quoted},
        {"QuietUninstallString", quoted + " /S _?=" + ProgramDir()},
        {"InstallLocation", ProgramDir()},
        {"DisplayName", "VARNO touch driver package"},
        {"DisplayVersion", SETUP_VERSION},
        {"Publisher", "Tessarin"},
    };
    std::string value;
    for (const auto &v : strings) {
        EXPECT_TRUE(ReadString(kUninstallKey, v.name, &value)) << v.name;
        EXPECT_EQ(value, v.text) << v.name;
    }
    for (const char *flag : {"NoModify", "NoRepair"}) {
        DWORD set = 0;
        EXPECT_TRUE(ReadDword(kUninstallKey, flag, &set)) << flag;
        EXPECT_EQ(set, 1u) << flag;
    }
    // The Control Panel's "Hardware and Sound" category, by the applet's path.
    DWORD category = 0;
    EXPECT_TRUE(ReadDword(kCategoryKey, (SystemDir() + "\\Corvane.cpl").c_str(), &category));
    EXPECT_EQ(category, 2u);

    // What the detection stored for the driver.
    DWORD port = 0;
    EXPECT_TRUE(ReadDword(kParams, "COMPortX", &port));
    EXPECT_EQ(port, static_cast<DWORD>(kFramePort));
    EXPECT_TRUE(ReadString(kParams, "HwId", &value));
    EXPECT_EQ(value, "Dravon\\Touch");

    // The drivers, installed through Wine's SetupAPI from the packed setup files.
    std::vector<std::string> bus = DevicesWithId(kBusId);
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(DeviceDescription(bus[0]), "Simulated bus");
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    EXPECT_TRUE(Exists(std::string(windows) + "\\inf\\zarvix.inf"));

    // The helper's log, kept beside the files: the whole run in order.
    std::string log = KeptLog();
    size_t found = log.find(": TRACE: Detect: InternalDetect: Succeded, PortNo: 13, Type: 41\r\n");
    size_t installed = log.find(": TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.\r\n");
    EXPECT_NE(found, std::string::npos) << log;
    EXPECT_NE(installed, std::string::npos) << log;
    EXPECT_LT(found, installed);
    EXPECT_NE(log.find(": TRACE: GetDriverVersion: Version found: "), std::string::npos) << log;
    EXPECT_NE(log.find(": TRACE: InstallOrUpdateDriver: InstallZarvix succeded.\r\n"), std::string::npos) << log;
}

// The test tree signs what it ships, as a signed release does: the installed
// files and the uninstaller the setup program wrote carry their signatures.
// verified-uninstaller.sh checks the uninstaller's copy against the test CA.
TEST_F(SetupProgramTest, InstalledFilesAndUninstallerAreSigned)
{
    std::string uninstaller = ProgramDir() + "\\Uninstall.exe";
    ASSERT_TRUE(Exists(uninstaller));
    EXPECT_EQ(CertificateTypeOf(uninstaller), kCertPkcsSignedData);
    for (const PackageFile &f : ListedFiles())
        EXPECT_EQ(CertificateTypeOf(InstalledPath(f)), kCertPkcsSignedData) << f.name;
    std::string copy = Env("SETUP_UNINSTALLER_COPY");
    if (!copy.empty()) {
        EXPECT_TRUE(CopyFileA(uninstaller.c_str(), copy.c_str(), FALSE)) << copy;
    }
}

TEST_F(SetupProgramTest, SecondInstallationUpdatesTheFirst)
{
    std::vector<std::string> busBefore = DevicesWithId(kBusId);
    ASSERT_EQ(busBefore.size(), 1u) << "needs the installation of the case before";
    // A changed file is replaced by the packed one.
    PackageFile changed = ListedFiles().front();
    ASSERT_TRUE(WriteFileText(InstalledPath(changed), "changed"));

    Frame("frame 41");
    RunResult run;
    {
        // What a parent process left in the environment is not this run's.
        ScopedVariable restart(L"SETUP_REBOOT_REQUIRED", L"1");
        ScopedVariable busy(L"SETUP_DETECT_ERROR", L"DriverBusy");
        run = Setup(L" /S");
    }
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    ExpectFilesInstalled();
    // The bus device that was there got the update; no second one.
    EXPECT_EQ(DevicesWithId(kBusId), busBefore);
    std::string log = KeptLog();
    EXPECT_EQ(Count(log, ": TRACE: Detect: Start\r\n"), 2) << log;
    EXPECT_EQ(Count(log, ": TRACE: InstallOrUpdateDriver: InstallRootDriver succeded.\r\n"), 2) << log;
    EXPECT_NE(log.find(": TRACE: EnumDev: Found! [root\\Olbrec]\n"), std::string::npos) << log;
}

// The helper writes an old-type record ("Type1") for -ot14 to -ot16 only; for
// any other type it logs that step as failed, which is no failure of the setup.
TEST_F(SetupProgramTest, OldTouchTypeRecordForTheTypesTheHelperAccepts)
{
    ASSERT_EQ(DevicesWithId(kBusId).size(), 1u) << "needs the installation of the cases before";
    const std::string touchTypes = std::string(kParams) + "\\TouchTypes";
    struct {
        const char *frame;
        std::vector<BYTE> record;  // empty: none written
    } cases[] = {
        {"frame 0E", {0x12, 0x8D, 0x69, 0x0A, 0x0C, 0x97, 0x75, 0xA1, 0x81, 0x00}},
        {"frame 0F", {0x12, 0x97, 0x71, 0x05, 0x08, 0x9C, 0x79, 0xA1, 0x81, 0x00}},
        {"frame 10", {0x12, 0x9D, 0x7D, 0x02, 0x02, 0x9F, 0x7F, 0xA1, 0x81, 0x00}},
        {"frame 05", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        DeleteTree(touchTypes.c_str());
        Frame(c.frame);
        RunResult run = Setup(L" /S");
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0u);
        std::vector<BYTE> record;
        EXPECT_EQ(ReadBinary(touchTypes.c_str(), "Type1", &record), !c.record.empty());
        EXPECT_EQ(record, c.record);
    }
    std::string log = KeptLog();
    EXPECT_EQ(Count(log, ": TRACE: InstallOrUpdateDriver: WriteOldTouchTypeParams succeded.\r\n"), 3) << log;
}

// An update while an installed file is in use (a running program, a loaded
// library) cannot replace it: the run fails instead of passing the old file
// off as updated, and the next run, with the file free, completes.
TEST_F(SetupProgramTest, UpdateWithAFileInUseFails)
{
    PackageFile used = ListedFiles().front();
    ASSERT_TRUE(WriteFileText(InstalledPath(used), "changed"));
    HANDLE held =
        CreateFileA(InstalledPath(used).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Frame("frame 41");
    int installsBefore = Count(KeptLog(), ": TRACE: InstallOrUpdateDriver: Start\r\n");
    int detectsBefore = Count(KeptLog(), ": TRACE: Detect: Start\r\n");
    RunResult run = Setup(L" /S");
    CloseHandle(held);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(ReadFileText(InstalledPath(used)), "changed");
    // The drivers were left alone.
    EXPECT_EQ(Count(KeptLog(), ": TRACE: InstallOrUpdateDriver: Start\r\n"), installsBefore);
    // ... and the log of the run is kept all the same.
    EXPECT_EQ(Count(KeptLog(), ": TRACE: Detect: Start\r\n"), detectsBefore + 1);
    EXPECT_EQ(LeftTempFolders(), 0);

    run = Setup(L" /S");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    ExpectFilesInstalled();
}

TEST_F(SetupProgramTest, SilentUninstallationRemovesDriverFilesAndKey)
{
    ASSERT_EQ(DevicesWithId(kBusId).size(), 1u);
    std::string installedTool = ProgramDir() + "\\Moxtel.exe";
    ArrangeBootOff(std::wstring(installedTool.begin(), installedTool.end()), L"installBootOff");
    BootOffLeft before = BootOffNow();
    ASSERT_TRUE(before.runValue && before.shortcut);
    // The removal is done when the command returns.
    EXPECT_EQ(UninstallSilently(), 0u);
    ExpectNothingInstalled();
    EXPECT_TRUE(PendingDelete(ProgramDir() + "\\Uninstall.exe"));
    BootOffLeft after = BootOffNow();
    EXPECT_FALSE(after.runValue);
    EXPECT_FALSE(after.shortcut);
}

// A driver package without the bus driver's setup file: the helper cannot
// create the bus device. The user sees the log's last error line, the run
// ends as failed, and the uninstaller of that run still removes everything.
TEST_F(SetupProgramTest, FailedDriverInstallationShowsTheLogsLastError)
{
    ASSERT_TRUE(DevicesWithId(kBusId).empty());
    // The removal before left its uninstaller to the next start of Windows.
    // This installation takes only that entry off the list: other programs'
    // deletions and renames stay.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string goes = std::string(temp) + "other-goes.tmp", moves = std::string(temp) + "other-moves.tmp";
    ASSERT_TRUE(WriteFileText(goes, "x") && WriteFileText(moves, "x"));
    ASSERT_TRUE(MoveFileExA(goes.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    ASSERT_TRUE(MoveFileExA(moves.c_str(), (moves + ".new").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
    std::vector<PendingOperation> others = PendingOperations();
    const PendingOperation uninstaller{"\\??\\" + ProgramDir() + "\\Uninstall.exe", ""};
    ASSERT_EQ(std::count(others.begin(), others.end(), uninstaller), 1);
    others.erase(std::find(others.begin(), others.end(), uninstaller));
    ASSERT_GE(others.size(), 3u);  // the folder of the removal and the two above

    Frame("frame 41");
    ChildProcess setup;
    ASSERT_TRUE(setup.Start(CommandBesideTest(L"Varno-Setup-NoBus.exe")));
    HWND found = WaitForOtherDialog(setup.pid(), nullptr, 60000);
    ASSERT_NE(found, nullptr);
    std::string text = ToUtf8(ReadMessageBox(found).text);
    EXPECT_NE(text.find("Touch frame found on COM13: type 65 (infrared)."), std::string::npos) << text;
    PressOk(found);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(found); }, 10000));
    // The folder page: Install.
    HWND wizard = WaitForOtherDialog(setup.pid(), nullptr, 30000);
    ASSERT_NE(wizard, nullptr);
    PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

    HWND failure = WaitForOtherDialog(setup.pid(), wizard, 60000);
    ASSERT_NE(failure, nullptr);
    text = ToUtf8(ReadMessageBox(failure).text);
    EXPECT_NE(text.find("The touch drivers could not be installed."), std::string::npos) << text;
    EXPECT_NE(text.find(": ERROR: InstallOrUpdateDriver: InstallRootDriver failed."), std::string::npos) << text;
    PressOk(failure);
    // The page then says the installation was aborted; only Cancel is left.
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(wizard, IDCANCEL)) != FALSE; }, 10000));
    PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    DWORD code = 0;
    ASSERT_TRUE(setup.Wait(30000, &code));
    EXPECT_EQ(code, 2u);

    std::string log = KeptLog();
    EXPECT_NE(log.find(": ERROR: InstallRootEnumeratedDriver: GetINFClass\r\n"), std::string::npos) << log;
    EXPECT_TRUE(DevicesWithId(kBusId).empty());
    EXPECT_EQ(PendingOperations(), others);
    // An arrangement of another copy of the tool is not the uninstaller's.
    ArrangeBootOff(BesideTest(L"Moxtel.exe"), L"installBootOff");
    EXPECT_EQ(UninstallSilently(), 0u);
    ExpectNothingInstalled();
    BootOffLeft after = BootOffNow();
    EXPECT_TRUE(after.runValue);
    EXPECT_TRUE(after.shortcut);
    ArrangeBootOff(BesideTest(L"Moxtel.exe"), L"uninstallBootOff");
}

// /? and /HELP: the box with the switches and the exit codes; no search, nothing installed.
TEST_F(SetupProgramTest, HelpShowsTheSwitchesAndInstallsNothing)
{
    Frame("frame 41");
    int queries = Queries(kFramePort);
    for (const wchar_t *arguments : {L" /?", L" /HELP"}) {
        RunResult run = Setup(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0u);
        ASSERT_EQ(run.boxes.size(), 1u);
        std::string text = ToUtf8(run.boxes[0].text);
        for (const char *part : {"/S\t", "/PORT=n\t", "/D=folder\t", "\r\n0\t", "\r\n1\t", "\r\n2\t",
                                 "\r\n216\t", "\r\n740\t", "\r\n3010\t"})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
    EXPECT_EQ(Queries(kFramePort), queries);
    ExpectNothingInstalled();
}

// /PORT= is checked before anything is done; a port without a frame ends as
// "no frame" does, and no other port is queried.
TEST_F(SetupProgramTest, PortGivenOnTheCommandLine)
{
    ASSERT_FALSE(MakeDevice(kPortsGuid, "Ports", {}, ("COM" + std::to_string(kSecondPort)).c_str()).empty());
    Frame("frame 41");
    Frame(kSecondPort, "silent");
    const int firstQueries = Queries(kFramePort);
    struct {
        const wchar_t *arguments;
        const char *shown;  // nullptr: silent
    } malformed[] = {
        {L" /PORT=x7", "\"x7\""},
        {L" /PORT=257", "\"257\""},
        {L" /S /PORT=0", nullptr},
    };
    for (const auto &c : malformed) {
        SCOPED_TRACE(ToUtf8(c.arguments));
        DeleteFileA(TempLogPath().c_str());
        RunResult run = Setup(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2u);
        ASSERT_EQ(run.boxes.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            std::string text = ToUtf8(run.boxes[0].text);
            EXPECT_NE(text.find("/PORT= needs the number of a COM port from 1 to 256, such as /PORT=3 or /PORT=COM3, "
                                "not " + std::string(c.shown) + ". Nothing was installed."),
                      std::string::npos)
                << text;
        }
        // Refused before the helper was asked.
        EXPECT_FALSE(Exists(TempLogPath()));
    }

    // A port that is not there, and one without a frame: "no frame".
    struct {
        const wchar_t *arguments;
        int port;  // whose frame is queried, 0: none
    } noFrame[] = {{L" /PORT=16", 0}, {L" /PORT=com15", kSecondPort}};
    for (const auto &c : noFrame) {
        SCOPED_TRACE(ToUtf8(c.arguments));
        int queries = c.port ? Queries(c.port) : 0;
        RunResult run = Setup(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2u);
        ASSERT_EQ(run.boxes.size(), 1u);
        std::string text = ToUtf8(run.boxes[0].text);
        EXPECT_NE(text.find("No touch frame was found on the serial ports. Nothing was installed."), std::string::npos)
            << text;
        if (c.port) {
            EXPECT_TRUE(WaitFor([&] { return Queries(c.port) > queries; }, 5000));
        }
    }
    ExpectNothingInstalled();
    // The frame on the port that was not named heard nothing, all along.
    EXPECT_EQ(Queries(kFramePort), firstQueries);
}

// Windows asks for a restart (the helper's test seam): a silent installation
// and removal end with 3010 and restart nothing. The installation also names
// the second of two frames: only that one is queried.
TEST_F(SetupProgramTest, SilentRunsReportANeededRestart)
{
    ScopedVariable restart(kRestartSeam, L"1");
    Frame("frame 41");
    Frame(kSecondPort, "frame 20");
    ChildProcess witness;  // a program with a window, which a restart would end
    ASSERT_TRUE(witness.Start(L"notepad.exe"));
    const int firstQueries = Queries(kFramePort), secondQueries = Queries(kSecondPort);
    RunResult run = Setup(L" /S /PORT=COM15");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3010u);
    EXPECT_TRUE(run.boxes.empty());
    ExpectFilesInstalled();
    DWORD port = 0;
    EXPECT_TRUE(ReadDword(kParams, "COMPortX", &port));
    EXPECT_EQ(port, static_cast<DWORD>(kSecondPort));
    EXPECT_TRUE(WaitFor([&] { return Queries(kSecondPort) > secondQueries; }, 5000));
    EXPECT_EQ(Queries(kFramePort), firstQueries);
    EXPECT_NE(KeptLog().find(": TRACE: Detect: InternalDetect: Succeded, PortNo: 15, Type: 20\r\n"),
              std::string::npos);

    EXPECT_EQ(UninstallSilently(), 3010u);
    ExpectNothingInstalled();
    EXPECT_TRUE(witness.Running());
}

// ... and an installation and removal with windows ask, and No leaves the
// machine running.
TEST_F(SetupProgramTest, InteractiveRunsAskForTheRestart)
{
    ScopedVariable restart(kRestartSeam, L"1");
    Frame("frame 41");
    ChildProcess witness;
    ASSERT_TRUE(witness.Start(L"notepad.exe"));
    const std::string folder = ProgramDir();
    const std::wstring wideFolder(folder.begin(), folder.end());
    struct {
        std::wstring command;
        bool frameFound;  // the box that names the frame comes first
        const char *question;
    } runs[] = {
        {CommandBesideTest(SETUP_NAME), true,
         "The touch drivers are installed. Windows must restart before touch works.\r\n\r\nRestart now?"},
        {L"\"" + wideFolder + L"\\Uninstall.exe\" _?=" + wideFolder,
         false, "The touch drivers are removed. Windows must restart to finish their removal.\r\n\r\nRestart now?"},
    };
    for (const auto &r : runs) {
        SCOPED_TRACE(r.question);
        ChildProcess setup;
        ASSERT_TRUE(setup.Start(r.command));
        HWND first = WaitForOtherDialog(setup.pid(), nullptr, 60000);
        ASSERT_NE(first, nullptr);
        HWND wizard = first;
        if (r.frameFound) {
            // OK, then the folder page.
            PressOk(first);
            ASSERT_TRUE(WaitFor([&] { return !IsWindow(first); }, 10000));
            wizard = WaitForOtherDialog(setup.pid(), nullptr, 30000);
            ASSERT_NE(wizard, nullptr);
        }
        // Install, or Uninstall on the confirmation page.
        PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        HWND question = WaitForOtherDialog(setup.pid(), wizard, 60000);
        ASSERT_NE(question, nullptr);
        std::string text = ToUtf8(ReadMessageBox(question).text);
        EXPECT_EQ(text, r.question);
        PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        // The page is done: Close.
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(question) && IsWindowEnabled(GetDlgItem(wizard, IDOK)); }, 30000));
        PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        DWORD code = 0;
        ASSERT_TRUE(setup.Wait(30000, &code));
        EXPECT_EQ(code, 3010u);
        EXPECT_TRUE(witness.Running());
    }
    ExpectNothingInstalled();
}

// The stand-in helper reports a search that could not run: the user is told
// why, the run ends as "no frame" does.
TEST_F(SetupProgramTest, WithoutFrameSearchThatCouldNotRunIsTold)
{
    bool german = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN;
    struct {
        const wchar_t *reason;
        const char *english, *german;
    } cases[] = {
        {L"DriverBusy", "Another program is using the touch driver, so setup could not search the serial ports",
         "Ein anderes Programm verwendet den Touchtreiber, daher konnte das Setup die seriellen Schnittstellen nicht"},
        {L"PortList", "Setup could not list the serial ports, so it could not search them for the touch frame.",
         "Das Setup konnte die seriellen Schnittstellen nicht auflisten und daher nicht nach dem Touchrahmen"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ToUtf8(c.reason));
        ScopedVariable reason(L"TOUCH_STANDIN_DETECT_ERROR", c.reason);
        DeleteFileA(TempLogPath().c_str());
        for (const wchar_t *arguments : {L"", L" /S"}) {
            RunResult run = RunAnswering(CommandBesideTest(L"Varno-Setup-StandIn.exe") + arguments, 120000);
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 2u);
            ASSERT_EQ(run.boxes.size(), arguments[0] ? 0u : 1u);
            if (!run.boxes.empty()) {
                std::string text = ToUtf8(run.boxes[0].text);
                EXPECT_NE(text.find(german ? c.german : c.english), std::string::npos) << text;
                EXPECT_NE(text.find(": ERROR: Detect: stand-in: " + ToUtf8(c.reason)), std::string::npos) << text;
            }
        }
        // Both runs kept their log where a silent run's caller finds it.
        EXPECT_EQ(Count(ReadFileText(TempLogPath()), ": ERROR: Detect: stand-in: "), 2);
        ExpectNothingInstalled();
    }
}

// A quiet removal that fails ends with 2, and the files stay for another try.
TEST_F(SetupProgramTest, FailedQuietRemovalEndsWith2)
{
    RunResult run = RunAnswering(CommandBesideTest(L"Varno-Setup-StandIn.exe") + L" /S", 120000);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0u);
    {
        ScopedVariable fails(L"TOUCH_STANDIN_REMOVAL_FAILS", L"1");
        EXPECT_EQ(UninstallSilently(), 2u);
    }
    EXPECT_TRUE(UninstallKeyExists());
    EXPECT_TRUE(Exists(ProgramDir() + "\\Moxtel.exe"));
    EXPECT_NE(KeptLog().find(": ERROR: Remove: CallClassInstaller(REMOVE)\r\n"), std::string::npos);
    EXPECT_EQ(UninstallSilently(), 0u);
    ExpectNothingInstalled();
}

} // namespace
