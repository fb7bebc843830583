#include "event_reader.h"
#include <string>
#include "applet_state.h"
#include "corvane_ids.h"
#include "debug_events.h"
#include "device.h"
#include "driver_access.h"
#include "records.h"

namespace {

BOOL(WINAPI *g_beep)(UINT) = nullptr;

void Beep() { (g_beep ? g_beep : ::MessageBeep)(MB_OK); }

void ShowMemoryBox(DebugThreadBlock *block)
{
    HWND owner = block->listWindow ? block->listWindow : block->list->m_hWnd;
    ::MessageBoxW(owner, L"Insufficient Memory", L"Touch - Debug", MB_OK | MB_ICONWARNING);
}

// The page empties a full list and asks for the box; the reader shows it
// and waits until it is closed.
void ShowMemoryBoxesAsked(DebugThreadBlock *block)
{
    while (block->handOver->TakeAskedBox())
        ShowMemoryBox(block);
}

// Hands one line to the page. While the page is behind the reader waits for
// space, which keeps every event; once told to stop it adds the line anyway,
// since the page may no longer be taking lines.
void Queue(DebugThreadBlock *block, DebugLine::Kind kind, const char *text)
{
    DebugLineQueue &lines = block->handOver->lines;
    bool notify = false;
    while (!lines.Push(kind, text, &notify)) {
        HANDLE waits[2] = {lines.SpaceEvent(), block->handOver->stop};
        if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            lines.Push(kind, text, &notify, true);
            break;
        }
    }
    if (!notify)
        return;
    // A page that let go takes no more lines.
    HWND page = block->page;
    if (!page || !::PostMessageW(page, WM_DEBUG_LINES, 0, 0))
        lines.NotifyFailed();
}

enum class Read { Record, NoEvent, Lost };

// What a request that ended with `ok` and `returned` bytes gave; a short
// record counts as no event.
Read Outcome(BOOL ok, DWORD returned, DWORD size)
{
    if (ok)
        return returned >= size ? Read::Record : Read::NoEvent;
    return IsDeviceLost(::GetLastError()) ? Read::Lost : Read::NoEvent;
}

// One event request. On the NT family it is overlapped, so that Stop and
// closing the page end it at once even when the driver holds it until a
// touch; a record that came with the stop is kept. After the cancel the
// reader waits for the request's end however long the driver takes: the
// page no longer waits for it, and the record and OVERLAPPED stay ours
// until then. The 9x device is asked as before, synchronously. A request
// the driver holds has not failed: `backDue`, when set, is listed then.
Read ReadEvent(HANDLE device, DWORD code, BYTE *record, DWORD size, OVERLAPPED *pending, DebugThreadBlock *block,
               bool *backDue)
{
    DWORD returned = 0;
    if (!pending) {
        BOOL ok = ::DeviceIoControl(device, code, nullptr, 0, record, size, &returned, nullptr);
        return Outcome(ok, returned, size);
    }
    // The request itself clears the event.
    if (::DeviceIoControl(device, code, nullptr, 0, record, size, &returned, pending))
        return Outcome(TRUE, returned, size);
    if (::GetLastError() != ERROR_IO_PENDING)
        return Outcome(FALSE, 0, size);
    if (*backDue) {
        *backDue = false;
        Queue(block, DebugLine::Back, nullptr);
    }
    HANDLE waits[3] = {pending->hEvent, block->handOver->stop, block->handOver->memoryBox};
    for (;;) {
        DWORD woke = ::WaitForMultipleObjects(3, waits, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0 + 2) {
            ::InterlockedDecrement(&block->handOver->boxesAsked);
            ShowMemoryBox(block);
            continue;
        }
        if (woke != WAIT_OBJECT_0)
            ::CancelIo(device);
        break;
    }
    BOOL ok = ::GetOverlappedResult(device, pending, &returned, TRUE);
    return Outcome(ok, returned, size);
}

struct Device {
    OpenMode mode;
    bool overlapped;
    HANDLE Open() const
    {
        return ::CreateFileA(mode.path, mode.access, mode.share, nullptr, OPEN_EXISTING,
                             overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    }
};

// Waits `ms` (0: not at all) unless told to stop first; boxes asked
// meanwhile are shown. False once the reader is to end.
bool Pause(DebugThreadBlock *block, DWORD ms)
{
    if (ms == 0)
        return block->run != 0;
    HANDLE waits[2] = {block->handOver->stop, block->handOver->memoryBox};
    DWORD from = ::GetTickCount();
    for (;;) {
        DWORD waited = ::GetTickCount() - from;
        DWORD left = waited < ms ? ms - waited : 0;
        DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, left);
        if (woke == WAIT_OBJECT_0 + 1) {
            ::InterlockedDecrement(&block->handOver->boxesAsked);
            ShowMemoryBox(block);
            continue;
        }
        return woke == WAIT_TIMEOUT && block->run;
    }
}

// After the device went away: tries to open it again every kReopenPauseMs
// until it opens or the reader is stopped (INVALID_HANDLE_VALUE then).
HANDLE Reopen(const Device &device, DebugThreadBlock *block)
{
    while (Pause(block, kReopenPauseMs)) {
        HANDLE handle = device.Open();
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
    }
    return INVALID_HANDLE_VALUE;
}

// Reads until stopped; returns the device handle it holds at the end
// (INVALID_HANDLE_VALUE when it lost the device and was stopped before it
// came back).
HANDLE ReadUntilStopped(HANDLE handle, const Device &device, DWORD code, bool infrared, DebugThreadBlock *block)
{
    OVERLAPPED pending = {};
    if (device.overlapped) {
        pending.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!pending.hEvent)
            return handle;
    }
    DWORD size = EventRecordSize(infrared);
    // Failed requests in an unbroken run, whatever their error.
    unsigned failures = 0;
    // The device opened again: it counts as back once a request on it does
    // not fail as a lost device's does. A driver whose device name survives
    // its removal lets the open succeed and fails the request as before.
    bool backDue = false;
    while (block->run) {
        ShowMemoryBoxesAsked(block);
        BYTE record[EVENT_RECORD_MAX] = {};
        Read read =
            ReadEvent(handle, code, record, size, device.overlapped ? &pending : nullptr, block, &backDue);
        if (read == Read::Lost) {
            // A dead handle fails every request at once: never ask it again.
            ::CloseHandle(handle);
            handle = INVALID_HANDLE_VALUE;
            if (!block->run)
                break;
            if (!backDue)
                Queue(block, DebugLine::Lost, nullptr);
            handle = Reopen(device, block);
            if (handle == INVALID_HANDLE_VALUE)
                break;
            backDue = true;
            failures = 0;
            continue;
        }
        if (backDue) {
            backDue = false;
            Queue(block, DebugLine::Back, nullptr);
        }
        if (read == Read::NoEvent) {
            // No code may be taken for "no event now": every failure is asked
            // again, at a slowing pace while they go on.
            if (failures < 64)
                ++failures;
            Pause(block, RetryPauseMs(failures));
            continue;
        }
        failures = 0;
        EventOutcome outcome = InterpretEvent(record, infrared, block->exitBeep != 0);
        if (outcome.overrun) {
            Beep();
            Queue(block, DebugLine::Overrun, kOverrunLine);
        }
        if (!outcome.showLine)
            continue;
        if (outcome.exitBeep)
            Beep();
        Queue(block, DebugLine::Text, outcome.line);
    }
    if (pending.hEvent)
        ::CloseHandle(pending.hEvent);
    return handle;
}

// The page's text of a notice line.
UINT NoticeText(DebugLine::Kind kind)
{
    switch (kind) {
    case DebugLine::Lost: return IDS_DEBUG_DEVICE_LOST;
    case DebugLine::Back: return IDS_DEBUG_DEVICE_BACK;
    case DebugLine::NoDevice: return IDS_DEBUG_NO_DEVICE;
    default: return 0;
    }
}

} // namespace

void SetDebugBeepForTest(BOOL(WINAPI *beep)(UINT)) { g_beep = beep; }

UINT EventReaderThread(void *parameter)
{
    DebugThreadBlock *block = static_cast<DebugThreadBlock *>(parameter);
    Queue(block, DebugLine::Clear, nullptr);
    PlatformKind platform = GetPlatformKind();
    if (platform == PLATFORM_UNSUPPORTED) {
        ShowErrorMessage(IDS_WRONG_WINDOWS);
        return 0;
    }
    Device device = {DeviceOpenMode(platform, false), platform == PLATFORM_NT};
    HANDLE handle = device.Open();
    if (handle == INVALID_HANDLE_VALUE) {
        Queue(block, DebugLine::NoDevice, nullptr);
        return 0;
    }
    bool infrared = IsInfraredType(TouchTypeOf(Applet()));
    DWORD code = RequestCode(infrared ? IOCTL_TOUCH_READ_IR_EVENT : IOCTL_TOUCH_READ_RESISTIVE_EVENT, platform);
    handle = ReadUntilStopped(handle, device, code, infrared, block);
    if (handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(handle);
    return 0;
}

void StopReader(DebugThreadBlock *block)
{
    ::InterlockedExchange(&block->run, 0);
    if (block->handOver)
        ::SetEvent(block->handOver->stop);
}

size_t ShowQueuedLines(DebugThreadBlock *block, bool *gaveUp)
{
    if (gaveUp)
        *gaveUp = false;
    std::vector<DebugLine> lines = block->handOver->lines.TakeAll();
    if (lines.empty())
        return 0;
    // One drawing for the whole batch: drawing line by line costs far more
    // than reading an event.
    CListBox &list = *block->list;
    list.SendMessage(WM_SETREDRAW, FALSE);
    for (const DebugLine &line : lines) {
        if (line.kind == DebugLine::Clear) {
            list.ResetContent();
            continue;
        }
        if (line.kind == DebugLine::Overrun) {
            block->overrun->EnableWindow(TRUE);
            block->overrun->SetCheck(BST_CHECKED);
        }
        if (line.kind == DebugLine::NoDevice && gaveUp)
            *gaveUp = true;
        UINT notice = NoticeText(line.kind);
        std::wstring text = notice ? LoadResourceString(notice) : std::wstring(line.text, line.text + strlen(line.text));
        if (list.AddString(text) == LB_ERRSPACE) {
            list.ResetContent();
            block->handOver->AskForBox();
        }
    }
    int count = list.GetCount();
    if (count > 0)
        list.SetCurSel(count - 1);
    list.SendMessage(WM_SETREDRAW, TRUE);
    ::InvalidateRect(list.m_hWnd, nullptr, TRUE);
    return lines.size();
}
