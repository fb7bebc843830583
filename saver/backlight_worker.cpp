#include "backlight_worker.h"

BacklightWorker::BacklightWorker(IntensityCall send) : send_(send) { InitializeCriticalSection(&lock_); }

BacklightWorker::~BacklightWorker()
{
    if (thread_ == nullptr) {
        DeleteCriticalSection(&lock_);
        return;
    }
    EnterCriticalSection(&lock_);
    ending_ = true;
    LeaveCriticalSection(&lock_);
    SetEvent(wake_);
    // A request the driver never answers keeps the thread, and with it this
    // object's state: then nothing is released (the process is ending anyway).
    if (WaitForSingleObject(thread_, 2000) != WAIT_OBJECT_0)
        return;
    CloseHandle(thread_);
    CloseHandle(wake_);
    CloseHandle(idle_);
    DeleteCriticalSection(&lock_);
}

bool BacklightWorker::Start(HWND window)
{
    if (thread_ != nullptr)
        return true;
    window_ = window;
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    idle_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (wake_ != nullptr && idle_ != nullptr)
        thread_ = CreateThread(nullptr, 0, ThreadEntry, this, 0, nullptr);
    if (thread_ != nullptr)
        return true;
    if (wake_ != nullptr)
        CloseHandle(wake_);
    if (idle_ != nullptr)
        CloseHandle(idle_);
    wake_ = idle_ = nullptr;
    return false;
}

void BacklightWorker::Post(const BacklightJob &job)
{
    if (thread_ == nullptr) {
        restoreQueued_ = restoreQueued_ || job.restore;
        Do(job);
        return;
    }
    EnterCriticalSection(&lock_);
    jobs_.push_back(job);
    if (job.restore)
        restoreQueued_ = true;
    ResetEvent(idle_);
    LeaveCriticalSection(&lock_);
    SetEvent(wake_);
}

bool BacklightWorker::RestoreQueued()
{
    EnterCriticalSection(&lock_);
    bool queued = restoreQueued_;
    LeaveCriticalSection(&lock_);
    return queued;
}

bool BacklightWorker::Finish(DWORD ms)
{
    return thread_ == nullptr || WaitForSingleObject(idle_, ms) == WAIT_OBJECT_0;
}

DWORD WINAPI BacklightWorker::ThreadEntry(void *self)
{
    static_cast<BacklightWorker *>(self)->Run();
    return 0;
}

bool BacklightWorker::Take(BacklightJob *job)
{
    EnterCriticalSection(&lock_);
    bool taken = !jobs_.empty();
    if (taken) {
        *job = jobs_.front();
        jobs_.pop_front();
    }
    LeaveCriticalSection(&lock_);
    return taken;
}

void BacklightWorker::Do(const BacklightJob &job)
{
    if (job.restore)
        RestoreFullIntensity(send_);
    else
        send_(job.intensity);
    // A restore behind this job means the window is closing: no one waits
    // for the settled backlight any more.
    if (job.restore || !RestoreQueued()) {
        if (job.settleMs != 0)
            Sleep(job.settleMs);
        if (job.doneMessage != 0 && window_ != nullptr)
            PostMessageW(window_, job.doneMessage, 0, 0);
    }
}

void BacklightWorker::Run()
{
    for (;;) {
        BacklightJob job;
        while (Take(&job))
            Do(job);
        EnterCriticalSection(&lock_);
        bool ending = ending_;
        if (jobs_.empty())
            SetEvent(idle_);
        LeaveCriticalSection(&lock_);
        if (ending)
            return;
        WaitForSingleObject(wake_, INFINITE);
    }
}
