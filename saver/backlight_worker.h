// The saver's driver requests, made on a thread of their own in the order
// they were asked for. The thread that serves the low-level hooks must
// answer every input event quickly (Windows drops a hook that does not), so
// it only queues requests here and hears back through window messages.
// Without the thread the window's own message runs them, after the hook's
// call has returned.
#pragma once
#include <windows.h>
#include <deque>

#include "backlight.h"

struct BacklightJob {
    BYTE intensity = 0;
    bool restore = false;     // full intensity, tried again while it fails
    DWORD settleMs = 0;       // pause after the request before the window hears of it
    UINT doneMessage = 0;     // posted to the window once the job is done (0: none)
};

// Starts the worker's thread (CreateThread); tests put one in its place that fails.
using ThreadStarter = HANDLE(WINAPI *)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                       LPDWORD);

class BacklightWorker {
public:
    // `endWaitMs`: how long the destructor waits for the thread to end.
    explicit BacklightWorker(IntensityCall send = SetBacklightIntensity, DWORD endWaitMs = 2000,
                             ThreadStarter startThread = CreateThread);
    ~BacklightWorker();
    BacklightWorker(const BacklightWorker &) = delete;
    BacklightWorker &operator=(const BacklightWorker &) = delete;

    // Starts the thread; done messages go to `window`. False if it cannot
    // start: the jobs then run on the window's thread, when `runMessage`
    // posted to the window calls RunQueued, never inside the call that
    // queued them (a hook's call may queue the restore).
    bool Start(HWND window, UINT runMessage);
    // Queues `job` behind the others and returns at once. Once a restore is
    // queued, the jobs still ahead of it are sent but neither settle nor
    // report: the window is closing.
    void Post(const BacklightJob &job);
    bool RestoreQueued();
    // Without the thread: the jobs queued so far, done here and now. With it, nothing.
    void RunQueued();
    // Without the thread, jobs wait for the window's run message.
    bool JobsWaitForWindow();
    // Waits until every queued job has run, at most `ms`; true if they all
    // did. Without the thread it runs them here.
    bool Finish(DWORD ms);

private:
    // Everything the thread uses lives here, apart from the worker object:
    // a thread that a request never lets go outlives the worker, and it
    // drops the last reference to this when it ends.
    struct State {
        IntensityCall send;
        HWND window = nullptr;
        UINT runMessage = 0;   // without the thread: asks the window to run the queue
        bool runPosted = false;
        HANDLE thread = nullptr;
        HANDLE wake = nullptr;   // auto-reset: a job was queued or the worker is to end
        HANDLE idle = nullptr;   // manual-reset: nothing queued and nothing running
        CRITICAL_SECTION lock;
        std::deque<BacklightJob> jobs;
        bool restoreQueued = false;
        bool ending = false;
        volatile LONG references = 1;  // the worker's, and the thread's while it runs

        explicit State(IntensityCall call);
        ~State();
        bool RestoreQueued();
        bool Take(BacklightJob *job);
        void Do(const BacklightJob &job);
        void Run();
        void Release();
    };
    static DWORD WINAPI ThreadEntry(void *state);

    State *state_;
    DWORD endWaitMs_;
    ThreadStarter startThread_;
};
