// The programs the applet starts and leaves running: the system's
// screen-saver installer and the calibration program.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <string>

// The calibration program in the system folder `systemDir`.
std::wstring CalibrationProgramPath(const wchar_t *systemDir);
// The installer's program in the system folder `systemDir`. It is named as the
// program to start, so the search through the caller's folder and the current
// folder never runs a rundll32.exe that was put there.
std::wstring ScreenSaverInstallerPath(const wchar_t *systemDir);
// The installer's command line and working folder for the saver in the
// system folder `systemDir`. Both come from the system's own folder, never
// from %WINDIR%, which the user can set to install a saver of their own
// making in the name of an elevated sheet.
std::wstring ScreenSaverCommand(const std::wstring &systemDir);
std::wstring ScreenSaverDirectory(const std::wstring &systemDir);

// Process creation with CreateProcessW's arguments (no security attributes);
// tests put a recorder in its place.
using ProcessCreator = BOOL (*)(const wchar_t *application, wchar_t *commandLine, BOOL inheritHandles,
                                DWORD flags, void *environment, const wchar_t *directory,
                                STARTUPINFOW *startup, PROCESS_INFORMATION *process);
extern ProcessCreator CreateProcessForStart;

// ShellExecuteExW; tests put a recorder in its place.
using ShellExecutor = BOOL(WINAPI *)(SHELLEXECUTEINFOW *info);
extern ShellExecutor ShellExecuteForStart;

// Starts the installer in the system folder without waiting; false when it
// could not be started (the page says nothing then).
bool StartScreenSaverInstaller();
// Process creation's answer for a program whose manifest asks for an
// administrator, in a process that is not elevated (MinGW's headers lack it).
constexpr DWORD ERROR_NEEDS_ELEVATION = 740;

enum class StartResult {
    Started,
    Cancelled,  // the user refused the elevation: nothing to report
    Failed,
};

// Starts the calibration program from the system folder without waiting.
// It asks for an administrator: where process creation answers that it
// needs elevation, the shell starts it with "runas", which asks the user
// (its prompt owned by `owner`). Failed when the folder cannot be read or
// the program not started.
StartResult StartCalibrationProgram(HWND owner);
