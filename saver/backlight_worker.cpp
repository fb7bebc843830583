/*
 * Runs intensity requests in the order they were posted, on a thread of its own or, if that thread
 * cannot start, on the window's thread through a posted run message. Everything the thread touches
 * lives in a reference-counted State. The worker holds one reference and the running thread
 * another, and whichever releases last deletes it, so a thread stuck in a driver call can outlive
 * the worker. With the thread, Post queues under the lock, resets idle and signals wake; Run
 * drains the queue, sets idle once it is empty, checks ending, and waits on wake.
 */
#include "backlight_worker.h"

BacklightWorker::State::State(IntensityCall call) : send(call) { InitializeCriticalSection(&lock); }

BacklightWorker::State::~State()
{
    if (thread != nullptr)
        CloseHandle(thread);
    if (wake != nullptr)
        CloseHandle(wake);
    if (idle != nullptr)
        CloseHandle(idle);
    DeleteCriticalSection(&lock);
}

void BacklightWorker::State::Release()
{
    // The count starts at 1. Because the decrement is atomic, exactly one caller sees 0 and
    // deletes the State.
    if (InterlockedDecrement(&references) == 0)
        delete this;
}

BacklightWorker::BacklightWorker(IntensityCall send, DWORD endWaitMs, ThreadStarter startThread)
    : state_(new State(send)), endWaitMs_(endWaitMs), startThread_(startThread)
{
}

BacklightWorker::~BacklightWorker()
{
    State *state = state_;
    if (state->thread != nullptr) {
        EnterCriticalSection(&state->lock);
        // ending is set under the lock before wake is signalled, so the woken thread reads it in
        // the same locked step as the queue's emptiness.
        state->ending = true;
        LeaveCriticalSection(&state->lock);
        SetEvent(state->wake);
        // A request the driver never answers keeps the thread: it keeps its
        // state too, and frees it if it ever ends (the process is ending anyway).
        WaitForSingleObject(state->thread, endWaitMs_);
    }
    // If the thread has already ended, this deletes the State; otherwise the thread's own Release
    // does it later.
    state->Release();
}

bool BacklightWorker::Start(HWND window, UINT runMessage)
{
    State *state = state_;
    // A second Start keeps the first window and run message.
    if (state->thread != nullptr)
        return true;
    state->window = window;
    state->runMessage = runMessage;
    state->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // idle starts signalled because nothing is queued yet; wake is auto-reset, so each wait
    // consumes one signal.
    state->idle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (state->wake != nullptr && state->idle != nullptr) {
        // The thread's reference is taken before the thread exists, since it could run and release
        // before startThread_ returns. It is given back if the start fails.
        InterlockedIncrement(&state->references);
        state->thread = startThread_(nullptr, 0, ThreadEntry, state, 0, nullptr);
        if (state->thread == nullptr)
            InterlockedDecrement(&state->references);
    }
    if (state->thread != nullptr)
        return true;
    // After a failure no events remain and thread stays null, so Post takes the window path; the
    // window and run message stay set for it.
    if (state->wake != nullptr)
        CloseHandle(state->wake);
    if (state->idle != nullptr)
        CloseHandle(state->idle);
    state->wake = state->idle = nullptr;
    return false;
}

void BacklightWorker::Post(const BacklightJob &job)
{
    State *state = state_;
    if (state->thread == nullptr) {
        state->jobs.push_back(job);
        state->restoreQueued = state->restoreQueued || job.restore;
        // At most one run message waits at a time: runPosted stays set until RunQueued clears it.
        // If posting fails, the next Post tries again.
        if (!state->runPosted && state->window != nullptr && state->runMessage != 0)
            state->runPosted = PostMessageW(state->window, state->runMessage, 0, 0) != FALSE;
        return;
    }
    EnterCriticalSection(&state->lock);
    state->jobs.push_back(job);
    if (job.restore)
        state->restoreQueued = true;
    // idle is reset inside the same lock as the push, so Run, which tests for an empty queue under
    // that lock, cannot set idle between the push and the reset.
    ResetEvent(state->idle);
    LeaveCriticalSection(&state->lock);
    // Several Posts before the thread wakes leave a single signal, which is enough because Run
    // drains the whole queue on each wake.
    SetEvent(state->wake);
}

bool BacklightWorker::RestoreQueued() { return state_->RestoreQueued(); }

bool BacklightWorker::State::RestoreQueued()
{
    EnterCriticalSection(&lock);
    bool queued = restoreQueued;
    LeaveCriticalSection(&lock);
    return queued;
}

void BacklightWorker::RunQueued()
{
    State *state = state_;
    if (state->thread != nullptr)
        return;
    // It is cleared before draining: a job posted during the loop is still taken by it, and one
    // posted after the loop posts a new run message.
    state->runPosted = false;
    BacklightJob job;
    while (state->Take(&job))
        state->Do(job);
}

bool BacklightWorker::JobsWaitForWindow()
{
    return state_->thread == nullptr && !state_->jobs.empty();
}

bool BacklightWorker::Finish(DWORD ms)
{
    if (state_->thread == nullptr) {
        RunQueued();
        return true;
    }
    // idle is manual-reset, so it stays signalled once the queue is empty; a timeout returns
    // false.
    return WaitForSingleObject(state_->idle, ms) == WAIT_OBJECT_0;
}

DWORD WINAPI BacklightWorker::ThreadEntry(void *parameter)
{
    State *state = static_cast<State *>(parameter);
    state->Run();
    state->Release();
    return 0;
}

bool BacklightWorker::State::Take(BacklightJob *job)
{
    EnterCriticalSection(&lock);
    bool taken = !jobs.empty();
    if (taken) {
        *job = jobs.front();
        jobs.pop_front();
    }
    LeaveCriticalSection(&lock);
    return taken;
}

void BacklightWorker::State::Do(const BacklightJob &job)
{
    // The result of the send is not used. A restore keeps trying for its budget; a plain intensity
    // is sent once.
    if (job.restore)
        RestoreFullIntensity(send);
    else
        send(job.intensity);
    // A restore behind this job means the window is closing: no one waits
    // for the settled backlight any more.
    if (job.restore || !RestoreQueued()) {
        // For example, with [dim with 500 ms settle, restore] queued, the dim is sent with no
        // pause and no done message; only the restore settles and reports.
        if (job.settleMs != 0)
            Sleep(job.settleMs);
        if (job.doneMessage != 0 && window != nullptr)
            PostMessageW(window, job.doneMessage, 0, 0);
    }
}

void BacklightWorker::State::Run()
{
    for (;;) {
        BacklightJob job;
        while (Take(&job))
            Do(job);
        // Idle is set only if no Post slipped in after the drain, checked under the lock.
        EnterCriticalSection(&lock);
        bool end = ending;
        if (jobs.empty())
            SetEvent(idle);
        LeaveCriticalSection(&lock);
        // ending is read only after a full drain, so jobs queued before the destructor still run.
        if (end)
            return;
        // A Post that arrived after the check has already signalled wake, so this wait returns at
        // once.
        WaitForSingleObject(wake, INFINITE);
    }
}
