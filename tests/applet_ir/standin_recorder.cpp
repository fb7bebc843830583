// Stands in for a program the applet starts (the screen-saver installer, the
// calibration program): after TOUCH_STANDIN_DELAY milliseconds (if set) it
// appends one line "<own file name>|<command line>|<current folder>" in UTF-8
// to the file named by TOUCH_STANDIN_LOG, then ends. The delay shows whether
// the starter waited for it.
#include <windows.h>
#include <string>

int wmain()
{
    wchar_t log[MAX_PATH] = L"", self[MAX_PATH] = L"", folder[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(L"TOUCH_STANDIN_LOG", log, MAX_PATH))
        return 2;
    wchar_t delay[16] = L"";
    if (GetEnvironmentVariableW(L"TOUCH_STANDIN_DELAY", delay, 16))
        Sleep(static_cast<DWORD>(_wtoi(delay)));
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    GetCurrentDirectoryW(MAX_PATH, folder);
    const wchar_t *name = wcsrchr(self, L'\\') ? wcsrchr(self, L'\\') + 1 : self;
    std::wstring line = std::wstring(name) + L"|" + GetCommandLineW() + L"|" + folder + L"\n";
    char utf8[4 * MAX_PATH * 3];
    int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8, sizeof utf8,
                                nullptr, nullptr);
    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    WriteFile(file, utf8, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
    return 0;
}
