/*
 * Starts and controls child processes, finds their top-level windows by enumerating and polling,
 * and reads and answers their message boxes. RunAnswering ties these together. A ChildProcess owns
 * the process and thread handles. Each poll checks whether the child has exited, looks for a box,
 * reads it, presses OK and waits for it to close. The remaining functions are standalone helpers
 * for paths beside the test executable, scoped environment variables and this process's thread
 * list.
 */
#include "process.h"
#include <tlhelp32.h>
#include <algorithm>

namespace {

struct FindData {
    DWORD pid;
    const wchar_t *className;
    HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND hwnd, LPARAM param)
{
    FindData *data = reinterpret_cast<FindData *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Invisible windows and windows of other processes are skipped. Returning TRUE keeps
    // EnumWindows going, and FALSE stops it at the first match.
    if (pid != data->pid || !IsWindowVisible(hwnd))
        return TRUE;
    if (data->className) {
        wchar_t name[64] = L"";
        GetClassNameW(hwnd, name, 64);
        if (lstrcmpW(name, data->className) != 0)
            return TRUE;
    }
    data->found = hwnd;
    return FALSE;
}

std::wstring TextOf(HWND hwnd)
{
    if (!hwnd)
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        return std::wstring();
    wchar_t buffer[2048] = L"";
    GetWindowTextW(hwnd, buffer, 2048);
    return buffer;
}

}  // namespace

bool StartUnixProgram(const std::string &commandLine)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string cmd = commandLine;  // CreateProcessA may write to it
    return CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
}

std::wstring BesideTest(const std::wstring &fileName)
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir = path;
    // With no separator, find_last_of gives npos, npos + 1 wraps to 0 and the whole path is
    // erased, so the result is fileName alone.
    dir.erase(dir.find_last_of(L"\\/") + 1);
    return dir + fileName;
}

std::wstring CommandBesideTest(const std::wstring &fileName)
{
    // The path is quoted so that a directory with spaces stays one program path on the command
    // line.
    return L"\"" + BesideTest(fileName) + L"\"";
}

ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::Start(const std::wstring &commandLine, const std::wstring &workDir)
{
    // A second Start first ends and releases the process that was started before.
    Kill();
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    std::wstring cmd = commandLine;  // CreateProcessW may write to it
    return CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                          workDir.empty() ? nullptr : workDir.c_str(), &si, &info_) != 0;
}

bool ChildProcess::Wait(DWORD limitMs, DWORD *exitCode)
{
    if (!info_.hProcess || WaitForSingleObject(info_.hProcess, limitMs) != WAIT_OBJECT_0)
        return false;
    if (exitCode)
        GetExitCodeProcess(info_.hProcess, exitCode);
    return true;
}

DWORD ChildProcess::ExitCodeWithin(DWORD limitMs)
{
    DWORD code = STILL_ACTIVE;
    return Wait(limitMs, &code) ? code : STILL_ACTIVE;
}

bool ChildProcess::Running() const
{
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void ChildProcess::Kill()
{
    if (!info_.hProcess)
        return;
    if (Running()) {
        TerminateProcess(info_.hProcess, 0xDEAD);
        // Waits up to 5 s for the termination to take effect before closing the handles.
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
    // info_ is cleared so that Running, Wait and a second Kill see no process.
    info_ = {};
}

HWND WaitForWindow(DWORD pid, const wchar_t *className, DWORD limitMs)
{
    DWORD start = GetTickCount();
    // The window list is searched at least once, even with a zero limit. Unsigned subtraction
    // keeps the limit correct across a GetTickCount wrap.
    for (;;) {
        FindData data = {pid, className, nullptr};
        EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&data));
        if (data.found)
            return data.found;
        if (GetTickCount() - start >= limitMs)
            return nullptr;
        Sleep(50);
    }
}

HWND WaitForMessageBox(DWORD pid, DWORD limitMs)
{
    return WaitForWindow(pid, L"#32770", limitMs);
}

MessageBoxSeen ReadMessageBox(HWND box)
{
    MessageBoxSeen seen;
    seen.caption = TextOf(box);
    seen.text = TextOf(GetDlgItem(box, 0xFFFF));  // the message text static
    HWND icon = GetDlgItem(box, 0x0440);           // the icon static
    DWORD_PTR image = 0;  // a handle, not a pointer: fine across processes
    // SMTO_ABORTIFHUNG with a 2 s limit makes a hung box read as having no icon instead of
    // blocking.
    seen.hasIcon = icon && SendMessageTimeoutW(icon, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &image) && image != 0;
    return seen;
}

void PressOk(HWND box)
{
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

RunResult RunAnswering(const std::wstring &commandLine, DWORD limitMs, const std::wstring &workDir)
{
    RunResult result;
    ChildProcess child;
    // A failed start returns finished false, no boxes and exit code 0.
    if (!child.Start(commandLine, workDir))
        return result;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < limitMs) {
        if (child.Wait(0, &result.exitCode)) {
            result.finished = true;
            return result;
        }
        // Each round polls for exit without waiting, then spends up to 100 ms looking for a box,
        // so the time limit is checked about that often.
        HWND box = WaitForMessageBox(child.pid(), 100);
        if (box) {
            Sleep(100);  // let the box finish laying out its controls
            result.boxes.push_back(ReadMessageBox(box));
            PressOk(box);
            // Wait for this box to go before looking for the next one.
            for (int i = 0; i < 100 && IsWindow(box) && IsWindowVisible(box); ++i)
                Sleep(20);
        }
    }
    child.Kill();
    return result;
}

ScopedVariable::ScopedVariable(const wchar_t *name, const wchar_t *value) : name_(name)
{
    wchar_t buffer[4096];
    DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
    // A length of 4096 or more is the buffer size needed, not a copy of the value. Such values,
    // and empty or missing ones, count as not had, so the destructor removes the variable.
    had_ = length > 0 && length < 4096;
    if (had_)
        saved_.assign(buffer, length);
    SetEnvironmentVariableW(name, value);
}

ScopedVariable::~ScopedVariable()
{
    SetEnvironmentVariableW(name_.c_str(), had_ ? saved_.c_str() : nullptr);
}

std::vector<DWORD> ThreadIds()
{
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    // The snapshot holds every thread of the system, and only those owned by this process are
    // kept.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.push_back(entry.th32ThreadID);
    }
    CloseHandle(snapshot);
    return ids;
}

bool ThreadAlive(DWORD id)
{
    // An id that cannot be opened counts as not alive.
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
    if (!thread)
        return false;
    bool alive = WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    CloseHandle(thread);
    return alive;
}

std::vector<DWORD> NewThreads(const std::vector<DWORD> &before, const std::vector<DWORD> &after)
{
    std::vector<DWORD> added;
    for (DWORD id : after) {
        // A linear search for each id keeps the added threads in the order of after.
        if (std::find(before.begin(), before.end(), id) == before.end())
            added.push_back(id);
    }
    return added;
}
