#include "program_start.h"
#include <windows.h>

const wchar_t SCREEN_SAVER_COMMAND[] = L"\"rundll32.exe\" desk.cpl,InstallScreenSaver %WINDIR%\\System32\\Dimlume.scr";
const wchar_t SCREEN_SAVER_DIRECTORY[] = L"%WINDIR%\\System32\\";

std::wstring CalibrationProgramPath(const wchar_t *systemDir) { return std::wstring(systemDir) + L"\\orvenda.exe"; }

namespace {
constexpr DWORD EXPANDED_SIZE = 1024;

// Closes both handles at once: the applet never waits for what it starts.
bool Started(BOOL created, const PROCESS_INFORMATION &process)
{
    if (!created)
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool Expand(const wchar_t *text, wchar_t (&out)[EXPANDED_SIZE])
{
    DWORD n = ExpandEnvironmentStringsW(text, out, EXPANDED_SIZE);
    return n != 0 && n <= EXPANDED_SIZE;
}
}

bool StartScreenSaverInstaller()
{
    wchar_t command[EXPANDED_SIZE], directory[EXPANDED_SIZE];
    if (!Expand(SCREEN_SAVER_COMMAND, command) || !Expand(SCREEN_SAVER_DIRECTORY, directory))
        return false;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    return Started(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, directory, &startup,
                                  &process),
                   process);
}

bool StartCalibrationProgram()
{
    wchar_t systemDir[MAX_PATH];
    UINT n = GetSystemDirectoryW(systemDir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    std::wstring path = CalibrationProgramPath(systemDir);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    return Started(CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                                  nullptr, &startup, &process),
                   process);
}
