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

void ReaderRun::Detach()
{
    StopReader(&block);
    ::InterlockedExchangePointer(reinterpret_cast<PVOID volatile *>(&block.page), nullptr);
    Release();
}
