// A worker thread with a priority that its owner starts and joins.
#pragma once
#include <windows.h>

using AFX_THREADPROC = UINT (*)(void *parameter);

class CWinThread {
public:
    CWinThread() = default;
    ~CWinThread();  // joins a thread still running
    CWinThread(const CWinThread &) = delete;
    CWinThread &operator=(const CWinThread &) = delete;

    // Starts `proc(parameter)` at `priority` (THREAD_PRIORITY_...), default stack.
    // False if a thread of this object is still running or it could not start.
    bool Start(AFX_THREADPROC proc, void *parameter, int priority = THREAD_PRIORITY_NORMAL);
    bool IsRunning() const;
    // Waits for the end; false on timeout. `dispatch` keeps this thread's
    // messages flowing while it waits (the worker may send to our windows).
    bool Join(DWORD timeoutMs = INFINITE, bool dispatch = false);
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;

private:
    static DWORD WINAPI Entry(void *self);
    AFX_THREADPROC m_proc = nullptr;
    void *m_parameter = nullptr;
};
