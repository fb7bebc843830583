/*
 * Runs a procedure on a Win32 thread owned by a CWinThread object. Start creates the thread
 * suspended so that its priority is set before it runs, and Entry calls the stored procedure with
 * its parameter. Join waits for the end, optionally pumping this thread's messages, then closes
 * the handle. The destructor joins and dispatches while it waits.
 */
#include "thread.h"

CWinThread::~CWinThread()
{
    Join(INFINITE, true);
}

DWORD WINAPI CWinThread::Entry(void *self)
{
    CWinThread *thread = static_cast<CWinThread *>(self);
    return thread->m_proc(thread->m_parameter);
}

bool CWinThread::IsRunning() const
{
    return m_hThread && ::WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
}

bool CWinThread::Start(AFX_THREADPROC proc, void *parameter, int priority)
{
    if (IsRunning())
        return false;
    // The handle of a finished thread is closed before the object starts another.
    if (m_hThread) {
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    m_proc = proc;
    m_parameter = parameter;
    m_hThread = ::CreateThread(nullptr, 0, &CWinThread::Entry, this, CREATE_SUSPENDED, &m_nThreadID);
    if (!m_hThread)
        return false;
    ::SetThreadPriority(m_hThread, priority);
    ::ResumeThread(m_hThread);
    return true;
}

bool CWinThread::Join(DWORD timeoutMs, bool dispatch)
{
    if (!m_hThread)
        return true;
    DWORD start = ::GetTickCount();
    for (;;) {
        DWORD elapsed = ::GetTickCount() - start;
        // The time left is recomputed on each pass so that pumping messages does not stretch the
        // total wait. For example, a 1000 ms timeout with 300 ms elapsed waits at most 700 ms.
        DWORD left = timeoutMs == INFINITE ? INFINITE : (elapsed >= timeoutMs ? 0 : timeoutMs - elapsed);
        DWORD wait = dispatch ? ::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, left, QS_ALLINPUT)
                              : ::WaitForSingleObject(m_hThread, left);
        if (wait == WAIT_OBJECT_0)
            break;
        // WAIT_OBJECT_0 + 1 means input has arrived; any other result is a timeout or a failure.
        if (!dispatch || wait != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    ::CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_nThreadID = 0;
    return true;
}
