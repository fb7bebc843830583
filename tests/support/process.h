// Runs a program under test as its own process, answers its message boxes
// and never waits forever.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct MessageBoxSeen {
    std::wstring caption;
    std::wstring text;
    bool hasIcon = false;  // the box shows an icon (which one cannot be read across processes)
};

struct RunResult {
    bool finished = false;  // false: killed after the time limit
    DWORD exitCode = 0;
    std::vector<MessageBoxSeen> boxes;  // in the order they appeared; each was answered with OK
};

// Full path of a file next to the running test program.
std::wstring BesideTest(const std::wstring &fileName);
// The command line that runs the program `fileName` next to the test program.
std::wstring CommandBesideTest(const std::wstring &fileName);

// Starts `commandLine` in `workDir` (empty: the test's own) and waits up to
// `limitMs`, answering every message box of the process with OK. A process
// still running at the limit is terminated.
// std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
RunResult RunAnswering(const std::wstring &commandLine, DWORD limitMs, const std::wstring &workDir = std::wstring());

// Starts a Unix program (an absolute Unix path and its arguments) from a
// program under Wine. Wine gives no handle to wait on: what it leaves in the
// process information is whatever was on its stack, often a handle of this
// process, so nothing of it may be closed or used.
bool StartUnixProgram(const std::string &commandLine);

// A started process that the caller drives; terminated on destruction if still running.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
    bool Start(const std::wstring &commandLine, const std::wstring &workDir = std::wstring());
    DWORD pid() const { return info_.dwProcessId; }
    HANDLE handle() const { return info_.hProcess; }
    // Waits for the end; false on timeout.
    bool Wait(DWORD limitMs, DWORD *exitCode = nullptr);
    // The exit code, or STILL_ACTIVE if the process did not end within `limitMs`.
    DWORD ExitCodeWithin(DWORD limitMs);
    bool Running() const;
    void Kill();

private:
    PROCESS_INFORMATION info_ = {};
};

// The first visible top-level window of process `pid` with class `className`
// (nullptr: any class), waiting up to `limitMs`.
HWND WaitForWindow(DWORD pid, const wchar_t *className, DWORD limitMs);

// A message box (dialog class #32770) of `pid`, waiting up to `limitMs`.
HWND WaitForMessageBox(DWORD pid, DWORD limitMs);
MessageBoxSeen ReadMessageBox(HWND box);
// Closes a message box as the OK button would.
void PressOk(HWND box);

// Sets an environment variable of this process for the life of the object
// (nullptr: removes it), then puts back what it was.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t *name, const wchar_t *value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    std::wstring name_, saved_;
    bool had_ = false;
};

// Ids of this process's threads now, and whether one of them is still there.
std::vector<DWORD> ThreadIds();
bool ThreadAlive(DWORD id);
// The threads in `after` that are not in `before`.
std::vector<DWORD> NewThreads(const std::vector<DWORD> &before, const std::vector<DWORD> &after);
