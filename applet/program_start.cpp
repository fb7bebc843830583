/*
 * Builds the paths and command lines of the two programs the applet starts from the system folder,
 * and starts them without waiting for them. Every start goes through the replaceable pointers
 * CreateProcessForStart and ShellExecuteForStart. Each start reads the system folder first and
 * gives up when it comes back empty. The calibration program falls back to the shell's elevated
 * start only when process creation answers ERROR_NEEDS_ELEVATION. Started closes the handles of a
 * created process at once.
 */
#include "program_start.h"
#include <windows.h>
#include "rights.h"

std::wstring CalibrationProgramPath(const wchar_t *systemDir) { return std::wstring(systemDir) + L"\\orvenda.exe"; }

std::wstring ScreenSaverInstallerPath(const wchar_t *systemDir) { return std::wstring(systemDir) + L"\\rundll32.exe"; }

std::wstring ScreenSaverCommand(const std::wstring &systemDir)
{
    // With systemDir "C:\Windows\system32" this gives "rundll32.exe" in quotes, then
    // "desk.cpl,InstallScreenSaver C:\Windows\system32\Dimlume.scr".
    return L"\"rundll32.exe\" desk.cpl,InstallScreenSaver " + systemDir + L"\\Dimlume.scr";
}

// The working folder keeps a trailing backslash, e.g. "C:\Windows\system32\".
std::wstring ScreenSaverDirectory(const std::wstring &systemDir) { return systemDir + L"\\"; }

namespace {
// Gives CreateProcessW the shape of ProcessCreator by passing null process and thread security
// attributes, the two arguments the pointer type leaves out.
BOOL CreateProcessPlain(const wchar_t *application, wchar_t *commandLine, BOOL inheritHandles, DWORD flags,
                        void *environment, const wchar_t *directory, STARTUPINFOW *startup,
                        PROCESS_INFORMATION *process)
{
    return CreateProcessW(application, commandLine, nullptr, nullptr, inheritHandles, flags, environment, directory,
                          startup, process);
}
}

// Every start below calls through these two pointers, never the APIs themselves.
ProcessCreator CreateProcessForStart = CreateProcessPlain;
ShellExecutor ShellExecuteForStart = ShellExecuteExW;

namespace {
// Closes both handles at once: the applet never waits for what it starts.
bool Started(BOOL created, const PROCESS_INFORMATION &process)
{
    // Nothing is called on failure, so GetLastError still holds the creation's error when the
    // caller reads it.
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
    // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
    DWORD error = StartElevated(ShellExecuteForStart, owner, path, std::wstring(), nullptr);
    if (error == 0)
        return StartResult::Started;
    // StartElevated answers 0 on success. ERROR_CANCELLED means the user refused, and any other
    // error is a failure.
    return error == ERROR_CANCELLED ? StartResult::Cancelled : StartResult::Failed;
}

}

bool StartScreenSaverInstaller()
{
    std::wstring systemDir = SystemFolderW();
    if (systemDir.empty())
        return false;
    std::wstring application = ScreenSaverInstallerPath(systemDir.c_str());
    std::wstring command = ScreenSaverCommand(systemDir), directory = ScreenSaverDirectory(systemDir);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // &command[0] hands CreateProcessW a writable buffer, which it requires for the command line.
    // The full application path keeps it from searching for the program.
    return Started(CreateProcessForStart(application.c_str(), &command[0], FALSE, 0, nullptr, directory.c_str(),
                                         &startup, &process),
                   process);
}

StartResult StartCalibrationProgram(HWND owner)
{
    std::wstring systemDir = SystemFolderW();
    if (systemDir.empty())
        return StartResult::Failed;
    std::wstring path = CalibrationProgramPath(systemDir.c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL created = CreateProcessForStart(path.c_str(), nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                                               &startup, &process);
    if (Started(created, process))
        return StartResult::Started;
    // The error read here is still the creation's own, because Started returns without a call on
    // failure. Any error but a need for elevation is final.
    if (GetLastError() != ERROR_NEEDS_ELEVATION)
        return StartResult::Failed;
    return StartCalibrationElevated(path, owner);
}
