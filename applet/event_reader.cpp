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
    ::MessageBoxW(block->list->m_hWnd, L"Insufficient Memory", L"Touch - Debug", MB_OK | MB_ICONWARNING);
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
    if (notify && !::PostMessageW(block->page, WM_DEBUG_LINES, 0, 0))
        lines.NotifyFailed();
}

// One event request. On the NT family it is overlapped, so that Stop and
// closing the page end it at once even when the driver holds it until a
// touch; a record that came with the stop is kept. The 9x device is asked
// as before, synchronously.
bool ReadEvent(HANDLE device, DWORD code, BYTE *record, DWORD size, OVERLAPPED *pending, DebugThreadBlock *block)
{
    DWORD returned = 0;
    if (!pending)
        return ::DeviceIoControl(device, code, nullptr, 0, record, size, &returned, nullptr) != FALSE;
    // The request itself clears the event.
    if (::DeviceIoControl(device, code, nullptr, 0, record, size, &returned, pending))
        return true;
    if (::GetLastError() != ERROR_IO_PENDING)
        return false;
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
    return ::GetOverlappedResult(device, pending, &returned, TRUE) != FALSE;
}

void ReadUntilStopped(HANDLE device, DWORD code, bool infrared, bool overlapped, DebugThreadBlock *block)
{
    OVERLAPPED pending = {};
    if (overlapped) {
        pending.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!pending.hEvent)
            return;
    }
    DWORD size = EventRecordSize(infrared);
    while (block->run) {
        ShowMemoryBoxesAsked(block);
        BYTE record[EVENT_RECORD_MAX] = {};
        if (!ReadEvent(device, code, record, size, overlapped ? &pending : nullptr, block))
            continue;  // no event: ask again at once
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
    bool overlapped = platform == PLATFORM_NT;
    OpenMode mode = DeviceOpenMode(platform, false);
    HANDLE device = ::CreateFileA(mode.path, mode.access, mode.share, nullptr, OPEN_EXISTING,
                                  overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return 0;
    bool infrared = IsInfraredType(TouchTypeOf(Applet()));
    DWORD code = RequestCode(infrared ? IOCTL_TOUCH_READ_IR_EVENT : IOCTL_TOUCH_READ_RESISTIVE_EVENT, platform);
    ReadUntilStopped(device, code, infrared, overlapped, block);
    ::CloseHandle(device);
    return 0;
}

void StopReader(DebugThreadBlock *block)
{
    ::InterlockedExchange(&block->run, 0);
    if (block->handOver)
        ::SetEvent(block->handOver->stop);
}

size_t ShowQueuedLines(DebugThreadBlock *block)
{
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
        std::wstring text(line.text, line.text + strlen(line.text));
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
