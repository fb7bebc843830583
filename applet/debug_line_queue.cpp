/*
 * Implements the locked line queue between the debug reader thread and the page, plus the stop
 * event and box semaphore they share. Every queue operation runs under one critical section. The
 * space event starts signalled, is reset when a push fills the queue and is set again when the
 * page takes everything.
 */
#include "debug_line_queue.h"
#include <cstring>

namespace {
class Locked {
public:
    explicit Locked(CRITICAL_SECTION &lock) : lock_(lock) { ::EnterCriticalSection(&lock_); }
    ~Locked() { ::LeaveCriticalSection(&lock_); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    CRITICAL_SECTION &lock_;
};
}  // namespace

// A batch of 65 or more lines gives a 50 ms pause, and 64 or fewer gives 25 ms.
DWORD ShowPause(size_t lastBatch) { return lastBatch > 64 ? 50 : 25; }

DebugLineQueue::DebugLineQueue(size_t capacity) : capacity_(capacity)
{
    ::InitializeCriticalSection(&lock_);
    space_ = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
}

DebugLineQueue::~DebugLineQueue()
{
    if (space_)
        ::CloseHandle(space_);
    ::DeleteCriticalSection(&lock_);
}

bool DebugLineQueue::Push(DebugLine::Kind kind, const char *text, bool *notify, bool force)
{
    Locked locked(lock_);
    *notify = false;
    if (lines_.size() >= capacity_ && !force)
        return false;
    DebugLine line = {kind, ""};
    if (text) {
        // The text is cut to 63 characters and always terminated, and a null text leaves the line
        // empty.
        strncpy(line.text, text, sizeof line.text - 1);
        line.text[sizeof line.text - 1] = '\0';
    }
    lines_.push_back(line);
    if (lines_.size() >= capacity_ && !full_)
        full_ = ::ResetEvent(space_) != FALSE;
    if (!notified_)
        *notify = notified_ = true;
    return true;
}

std::vector<DebugLine> DebugLineQueue::TakeAll()
{
    Locked locked(lock_);
    std::vector<DebugLine> taken(lines_.begin(), lines_.end());
    lines_.clear();
    notified_ = false;
    // Only a full queue held the reader back; setting the event each time
    // would be one more request to Wine's server per batch.
    if (full_)
        full_ = ::SetEvent(space_) == FALSE;
    return taken;
}

void DebugLineQueue::NotifyFailed()
{
    Locked locked(lock_);
    notified_ = false;
}

void DebugLineQueue::Clear() { TakeAll(); }

DebugHandOver::DebugHandOver()
    : stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      memoryBox(::CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr))
{
}

DebugHandOver::~DebugHandOver()
{
    if (stop)
        ::CloseHandle(stop);
    if (memoryBox)
        ::CloseHandle(memoryBox);
}

void DebugHandOver::AskForBox()
{
    ::InterlockedIncrement(&boxesAsked);
    ::ReleaseSemaphore(memoryBox, 1, nullptr);
}

bool DebugHandOver::TakeAskedBox()
{
    // The counter is read first so that the usual case, with no box asked, costs no semaphore
    // call. The zero-timeout wait then takes one count without blocking.
    if (boxesAsked == 0 || ::WaitForSingleObject(memoryBox, 0) != WAIT_OBJECT_0)
        return false;
    ::InterlockedDecrement(&boxesAsked);
    return true;
}
