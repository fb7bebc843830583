// The hand-over between the debug page's reader thread and the page: the
// reader queues what it read, the page's thread takes it all at once and
// changes the list. No window here.
#pragma once
#include <windows.h>
#include <deque>
#include <vector>

// Lost, Back and NoDevice are the reader's notices; the page shows them in
// its own language.
struct DebugLine {
    enum Kind { Clear, Overrun, Text, Lost, Back, NoDevice } kind;
    char text[64];
};

// How long the page lets the reader's lines gather after showing a batch of
// `lastBatch` lines: 25 ms, so that a line waits well under 100 ms; 50 ms
// while the batches show a flood (over 64 lines in 25 ms, more than a touch
// frame sends), since each drawing of the list costs the same however many
// lines it shows and in a flood the reader needs the processor more than the
// list needs a fortieth of a second.
DWORD ShowPause(size_t lastBatch);

class DebugLineQueue {
public:
    explicit DebugLineQueue(size_t capacity = 4096);
    ~DebugLineQueue();
    DebugLineQueue(const DebugLineQueue &) = delete;
    DebugLineQueue &operator=(const DebugLineQueue &) = delete;

    // False when full, unless `force` (the reader waits for space and forces
    // only once told to stop, so no event is dropped). `notify` becomes true
    // for the one push after which the page is to be told; later pushes stay
    // quiet until the page has taken all.
    bool Push(DebugLine::Kind kind, const char *text, bool *notify, bool force = false);
    // Everything queued, oldest first; the next push notifies again.
    std::vector<DebugLine> TakeAll();
    // The notice could not be delivered: the next push tries again.
    void NotifyFailed();
    void Clear();
    // Signalled while there is space (manual reset).
    HANDLE SpaceEvent() const { return space_; }

private:
    CRITICAL_SECTION lock_;
    std::deque<DebugLine> lines_;
    size_t capacity_;
    bool notified_ = false;
    bool full_ = false;  // space_ is reset
    HANDLE space_;
};

// What the page and its reader share besides the lines: `stop` (manual
// reset) ends a request that waits; each release of `memoryBox` asks the
// reader for one "Insufficient Memory" box, and `boxesAsked` counts them, so
// that the reader need not ask the semaphore after every event.
class DebugHandOver {
public:
    DebugHandOver();
    ~DebugHandOver();
    DebugHandOver(const DebugHandOver &) = delete;
    DebugHandOver &operator=(const DebugHandOver &) = delete;
    bool ok() const { return stop && memoryBox && lines.SpaceEvent(); }

    DebugLineQueue lines;
    HANDLE stop;
    HANDLE memoryBox;
    volatile LONG boxesAsked = 0;

    // Page side: one more box. Reader side: takes one asked box, if any.
    void AskForBox();
    bool TakeAskedBox();
};
