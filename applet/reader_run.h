// One run of the debug page's reader and who owns it.
#pragma once
#include "event_reader.h"

// One run of the reader, shared by the page and the reader thread: each
// holds a reference and the last to let go frees it, so that a reader whose
// request the driver never ends can outlive its page. The thread also holds
// the module until it has ended.
class ReaderRun {
public:
    ReaderRun();
    ReaderRun(const ReaderRun &) = delete;
    ReaderRun &operator=(const ReaderRun &) = delete;

    DebugThreadBlock block = {};
    DebugHandOver handOver;

    // Starts the reader at `priority`. False when it could not; the
    // caller's reference is then the only one.
    bool Start(int priority);
    // Signalled once the reader has ended (its device closed); nullptr before Start.
    HANDLE thread() const { return thread_; }
    DWORD threadId() const { return threadId_; }
    // Page side: stops the reader and lets go of the page's window; the
    // page's reference stays.
    void Unhook();
    // Unhook, and drop the page's reference. The run may be freed at once.
    void Detach();

private:
    ~ReaderRun();
    void Release();
    static DWORD WINAPI Entry(void *self);
    volatile LONG refs_ = 1;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HMODULE module_ = nullptr;
};

// Waits up to `waitMs` for a reader told to stop to end, answering what it
// sends meanwhile and closing its memory box; true when it has ended.
bool WaitForReaderEnd(ReaderRun &run, DWORD waitMs);
