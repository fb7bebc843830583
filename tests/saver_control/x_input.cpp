#include "x_input.h"

#include <windows.h>
#include <cstdio>

#include "process.h"
#include "saver_rig.h"

namespace {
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

// Wine starts a Unix program but gives no handle to wait on, so a program
// that must be waited for leaves its exit status in a file.
bool StartUnix(const std::string &commandLine) { return StartUnixProgram(commandLine); }

// Runs `commandLine` (no double quotes in it) through the shell and waits up
// to `waitMs`, dispatching messages: X events for this process's windows are
// read only while it takes its messages. True if it ended with status 0.
bool RunUnix(const std::string &commandLine, DWORD waitMs)
{
    static unsigned counter = 0;
    char status[80];
    std::snprintf(status, sizeof status, "/tmp/saver-unix-%lu-%u", GetCurrentProcessId(), ++counter);
    std::string statusFile = status;
    if (!StartUnix("/bin/sh -c \"" + commandLine + "; echo $? >" + statusFile + ".tmp; mv " + statusFile +
                   ".tmp " + statusFile + "\""))
        return false;
    if (!PumpUntil([&] { return Exists(statusFile); }, waitMs))
        return false;
    char text[16] = "";
    HANDLE file = CreateFileA(WindowsPath(statusFile).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD read = 0;
    if (file != INVALID_HANDLE_VALUE) {
        ReadFile(file, text, sizeof text - 1, &read, nullptr);
        CloseHandle(file);
    }
    DeleteFileA(WindowsPath(statusFile).c_str());
    return read > 0 && text[0] == '0';
}
}  // namespace

bool XDoTool(const std::string &arguments)
{
    return RunUnix("/usr/bin/xdotool " + arguments, 10000);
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
    if (!StartUnix("/usr/bin/python3 " SAVER_TEST_SOURCE_DIR "/xgrab.py " + folder_))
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
    for (const char *file : {"/grabbed", "/release", "/released"})
        DeleteFileA(WindowsPath(folder_ + file).c_str());
    RemoveDirectoryA(WindowsPath(folder_).c_str());
    folder_.clear();
    held_ = false;
    return released;
}
