#include "reader_run.h"

ReaderRun::ReaderRun() { block.handOver = &handOver; }

ReaderRun::~ReaderRun()
{
    if (thread_)
        ::CloseHandle(thread_);
}

void ReaderRun::Release()
{
    if (::InterlockedDecrement(&refs_) == 0)
        delete this;
}

DWORD WINAPI ReaderRun::Entry(void *self)
{
    ReaderRun *run = static_cast<ReaderRun *>(self);
    HMODULE module = run->module_;
    EventReaderThread(&run->block);
    run->Release();
    // The module may be unloaded once the page is gone; this thread's code
    // must stay until it has returned.
    ::FreeLibraryAndExitThread(module, 0);
    return 0;
}

bool ReaderRun::Start(int priority)
{
    if (thread_ || !handOver.ok())
        return false;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              reinterpret_cast<LPCWSTR>(&ReaderRun::Entry), &module_))
        return false;
    ::InterlockedIncrement(&refs_);
    thread_ = ::CreateThread(nullptr, 0, &ReaderRun::Entry, this, CREATE_SUSPENDED, &threadId_);
    if (!thread_) {
        ::InterlockedDecrement(&refs_);
        ::FreeLibrary(module_);
        module_ = nullptr;
        return false;
    }
    ::SetThreadPriority(thread_, priority);
    ::ResumeThread(thread_);
    return true;
}

void ReaderRun::Unhook()
{
    StopReader(&block);
    ::InterlockedExchangePointer(reinterpret_cast<PVOID volatile *>(&block.page), nullptr);
}

void ReaderRun::Detach()
{
    Unhook();
    Release();
}

namespace {

BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM)
{
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

bool WaitForReaderEnd(ReaderRun &run, DWORD waitMs)
{
    HANDLE thread = run.thread();
    if (!thread)
        return true;
    DWORD start = ::GetTickCount();
    for (;;) {
        // The reader may be waiting in its memory box, which would hold it forever.
        ::EnumThreadWindows(run.threadId(), CloseThreadWindow, 0);
        DWORD waited = ::GetTickCount() - start;
        // Only what the reader sends is answered here: posted messages stay
        // queued, since the sheet may be tearing down around the page.
        DWORD woke = ::MsgWaitForMultipleObjects(1, &thread, FALSE, waited >= waitMs ? 0 : waitMs - waited,
                                                 QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0)
            return true;
        if (woke != WAIT_OBJECT_0 + 1 || waited >= waitMs)
            return false;
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
