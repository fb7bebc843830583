#include "x_input.h"

#include <windows.h>
#include <cstdio>

#include "saver_rig.h"

namespace {
// Unix programs are started straight from Wine; their paths are Unix paths.
bool RunUnix(const std::string &commandLine, DWORD waitMs, DWORD *exitCode)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string cmd = commandLine;
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // X events for this process's windows are read only while it takes its messages.
    bool ended = PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, waitMs);
    if (exitCode != nullptr)
        GetExitCodeProcess(pi.hProcess, exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return waitMs == 0 || ended;
}

// The Windows name of a Unix path (Wine maps / as drive Z:).
std::string WindowsPath(const std::string &unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

bool Exists(const std::string &unixPath)
{
    return GetFileAttributesA(WindowsPath(unixPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

bool XDoTool(const std::string &arguments)
{
    DWORD code = 1;
    return RunUnix("/usr/bin/xdotool " + arguments, 10000, &code) && code == 0;
}

bool MovePointer(int x, int y)
{
    return XDoTool("mousemove " + std::to_string(x) + " " + std::to_string(y));
}

PointerGrab::~PointerGrab()
{
    Release();
}

bool PointerGrab::Hold()
{
    char name[64];
    std::snprintf(name, sizeof name, "/tmp/saver-grab-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    folder_ = name;
    if (!CreateDirectoryA(WindowsPath(folder_).c_str(), nullptr))
        return false;
    if (!RunUnix("/usr/bin/python3 " SAVER_TEST_SOURCE_DIR "/xgrab.py " + folder_, 0, nullptr))
        return false;
    held_ = PumpUntil([&] { return Exists(folder_ + "/grabbed") || Exists(folder_ + "/failed"); }, 10000) &&
            Exists(folder_ + "/grabbed");
    return held_;
}

bool PointerGrab::Release()
{
    if (folder_.empty())
        return false;
    HANDLE release = CreateFileA(WindowsPath(folder_ + "/release").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 0, nullptr);
    if (release != INVALID_HANDLE_VALUE)
        CloseHandle(release);
    bool released = !held_ || PumpUntil([&] { return Exists(folder_ + "/released"); }, 5000);
    for (const char *file : {"/grabbed", "/failed", "/release", "/released"})
        DeleteFileA(WindowsPath(folder_ + file).c_str());
    RemoveDirectoryA(WindowsPath(folder_).c_str());
    folder_.clear();
    held_ = false;
    return released;
}
