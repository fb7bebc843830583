#include "program_start.h"
#include <windows.h>
#include "rights.h"

const wchar_t SCREEN_SAVER_COMMAND[] = L"\"rundll32.exe\" desk.cpl,InstallScreenSaver %WINDIR%\\System32\\Dimlume.scr";
const wchar_t SCREEN_SAVER_DIRECTORY[] = L"%WINDIR%\\System32\\";

std::wstring CalibrationProgramPath(const wchar_t *systemDir) { return std::wstring(systemDir) + L"\\orvenda.exe"; }

std::wstring ScreenSaverInstallerPath(const wchar_t *systemDir) { return std::wstring(systemDir) + L"\\rundll32.exe"; }

namespace {
BOOL CreateProcessPlain(const wchar_t *application, wchar_t *commandLine, BOOL inheritHandles, DWORD flags,
                        void *environment, const wchar_t *directory, STARTUPINFOW *startup,
                        PROCESS_INFORMATION *process)
{
    return CreateProcessW(application, commandLine, nullptr, nullptr, inheritHandles, flags, environment, directory,
                          startup, process);
}
}

ProcessCreator CreateProcessForStart = CreateProcessPlain;
ShellExecutor ShellExecuteForStart = ShellExecuteExW;

namespace {
constexpr DWORD EXPANDED_SIZE = 1024;

// The system folder, at most MAX_PATH characters; false when it cannot be read.
bool SystemFolder(wchar_t (&folder)[MAX_PATH])
{
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return n != 0 && n < MAX_PATH;
}

// Closes both handles at once: the applet never waits for what it starts.
bool Started(BOOL created, const PROCESS_INFORMATION &process)
{
    if (!created)
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Through the shell, which asks for the elevation; no process handle is
// asked for, and its own error boxes are left out (the page has its message).
StartResult StartCalibrationElevated(const std::wstring &path, HWND owner)
{
    DWORD error = StartElevated(ShellExecuteForStart, owner, path, L"", nullptr);
    if (error == 0)
        return StartResult::Started;
    return error == ERROR_CANCELLED ? StartResult::Cancelled : StartResult::Failed;
}

bool Expand(const wchar_t *text, wchar_t (&out)[EXPANDED_SIZE])
{
    DWORD n = ExpandEnvironmentStringsW(text, out, EXPANDED_SIZE);
    return n != 0 && n <= EXPANDED_SIZE;
}
}

bool StartScreenSaverInstaller()
{
    wchar_t command[EXPANDED_SIZE], directory[EXPANDED_SIZE], systemDir[MAX_PATH];
    if (!Expand(SCREEN_SAVER_COMMAND, command) || !Expand(SCREEN_SAVER_DIRECTORY, directory) ||
        !SystemFolder(systemDir))
        return false;
    std::wstring application = ScreenSaverInstallerPath(systemDir);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    return Started(CreateProcessForStart(application.c_str(), command, FALSE, 0, nullptr, directory, &startup,
                                         &process),
                   process);
}

StartResult StartCalibrationProgram(HWND owner)
{
    wchar_t systemDir[MAX_PATH];
    if (!SystemFolder(systemDir))
        return StartResult::Failed;
    std::wstring path = CalibrationProgramPath(systemDir);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL created = CreateProcessForStart(path.c_str(), nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                                               &startup, &process);
    if (Started(created, process))
        return StartResult::Started;
    if (GetLastError() != ERROR_NEEDS_ELEVATION)
        return StartResult::Failed;
    return StartCalibrationElevated(path, owner);
}
