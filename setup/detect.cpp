#include "detect.h"
#include <cstdio>
#include <cstring>
#include <new>
#include "frame_protocol.h"
#include "lingering_ports.h"

DWORD DetectedPort = 0;
DWORD DetectedFrameType = 0;

namespace {

LogSink g_log = nullptr;
const SerialApi *g_api = nullptr;
DWORD g_deadlineMs = kPortDeadlineMs;

const SerialApi &Api() { return g_api ? *g_api : Win32SerialApi(); }
void Error(const char *tag, const char *text) { Report(g_log, "ERROR", tag, text); }

} // namespace

// A request's I/O record, with the bytes it reads into or writes from. A
// request whose cancel never completes may still write into its record later,
// so that record is left to the driver and never freed.
struct IoRecord {
    OVERLAPPED io;
    BYTE bytes[kReplySize];
};

// All that one port's check touches, shared by the run and the port's thread:
// whichever lets go last frees it. A thread that misses its deadline works on
// after the run has gone on, on its own port, record and reply, and what it
// finishes then changes nothing.
struct PortCheck {
    LONG refs;
    CRITICAL_SECTION lock;  // over the lines and `abandoned`
    bool abandoned;         // the run gave the port up: later lines are dropped
    struct Line {
        const char *tag, *text;
    } lines[8];
    int lineCount;

    const SerialApi *api;
    char path[kDevicePathSize];
    HMODULE module;  // our code stays loaded while the thread runs
    DWORD stuckMarginMs, cancelWaitMs;
    // Set by the port's thread once its result is in: on Windows the thread
    // itself may not end while a request whose cancel never completed is
    // pending, so the run does not wait for the thread.
    HANDLE done;

    // Written by the port's thread; read by the run once `done` is set.
    HANDLE port;
    IoRecord *io;
    BYTE reply[kReplySize];
    bool stuck;  // the port's driver left a request unanswered: the port has failed
    bool typeRead;
    DWORD frameType;
    int result;
};

namespace {

// The port's lines reach the log through the run, in order, and only while
// the run waits for the port.
void Note(PortCheck *check, const char *tag, const char *text)
{
    EnterCriticalSection(&check->lock);
    if (!check->abandoned && check->lineCount < static_cast<int>(sizeof check->lines / sizeof check->lines[0]))
        check->lines[check->lineCount++] = {tag, text};
    LeaveCriticalSection(&check->lock);
}

void Release(PortCheck *check)
{
    if (InterlockedDecrement(&check->refs) != 0)
        return;
    if (check->io) {
        CloseHandle(check->io->io.hEvent);
        delete check->io;
    }
    CloseHandle(check->done);
    DeleteCriticalSection(&check->lock);
    delete check;
}

// One reference for the run and one for the port's thread.
PortCheck *NewPortCheck(const char *devicePath)
{
    PortCheck *check = new (std::nothrow) PortCheck();
    if (check == nullptr)
        return nullptr;
    check->io = new (std::nothrow) IoRecord();
    if (check->io != nullptr)
        check->io->io.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    check->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (check->io == nullptr || check->io->io.hEvent == nullptr || check->done == nullptr) {
        if (check->io != nullptr && check->io->io.hEvent != nullptr)
            CloseHandle(check->io->io.hEvent);
        if (check->done != nullptr)
            CloseHandle(check->done);
        delete check->io;
        delete check;
        return nullptr;
    }
    InitializeCriticalSection(&check->lock);
    check->refs = 2;
    check->api = &Api();
    lstrcpynA(check->path, devicePath, sizeof check->path);
    check->stuckMarginMs = g_deadlineMs / 4;
    check->cancelWaitMs = g_deadlineMs / 8;
    check->port = INVALID_HANDLE_VALUE;
    check->result = -1;
    return check;
}

// True once the run has given the port up: its thread then sends nothing
// more and only lets go of the port.
bool GivenUp(PortCheck *check)
{
    EnterCriticalSection(&check->lock);
    bool abandoned = check->abandoned;
    LeaveCriticalSection(&check->lock);
    return abandoned;
}

// Waits for the pending request, at most its port timeout plus a margin;
// then cancels it and marks the port failed. True with the count when the
// request completed in time.
bool AwaitRequest(PortCheck *check, const char *tag, DWORD portTimeoutMs, DWORD *count)
{
    const SerialApi &api = *check->api;
    IoRecord *record = check->io;
    DWORD waited = WaitForSingleObject(record->io.hEvent, portTimeoutMs + check->stuckMarginMs);
    if (waited == WAIT_OBJECT_0) {
        *count = 0;
        api.Result(check->port, &record->io, count, FALSE);
        return true;
    }
    if (waited != WAIT_TIMEOUT) {
        Note(check, tag, "WaitForSingleObject failed!");
        return false;
    }
    check->stuck = true;
    api.Cancel(check->port, &record->io);
    if (WaitForSingleObject(record->io.hEvent, check->cancelWaitMs) == WAIT_OBJECT_0) {
        Note(check, tag, "No answer in time, request cancelled!");
        return false;
    }
    Note(check, tag, "No answer in time, cancel not completed!");
    check->io = nullptr;  // the record stays the driver's
    return false;
}

// Open to close, on the port's thread.
void ProbePort(PortCheck *check)
{
    const SerialApi &api = *check->api;
    HANDLE port = api.Open(check->path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        Note(check, "CheckPort", "Open port failed!");
        check->result = -1;
        return;
    }
    check->port = port;
    // An open that returned past the deadline (a Bluetooth port reaching its
    // device): the run has gone on, and the port gets no query of ours.
    if (GivenUp(check)) {
        api.Close(port);
        return;
    }
    int result = -1;
    DCB dcb;
    memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof dcb;
    COMMTIMEOUTS timeouts;
    memset(&timeouts, 0, sizeof timeouts);
    if (!api.GetState(port, &dcb)) {
        Note(check, "CheckPort", "GetCommState failed!");
    } else if (ApplyLineSettings(&dcb), !api.SetState(port, &dcb)) {
        Note(check, "CheckPort", "SetCommState failed!");
    } else if (!api.GetTimeouts(port, &timeouts)) {
        Note(check, "CheckPort", "GetCommTimeouts failed!");
    } else if (ApplyPortTimeouts(&timeouts), !api.SetTimeouts(port, &timeouts)) {
        Note(check, "CheckPort", "SetCommTimeouts failed!");
    } else {
        result = QueryFrameType(check) ? 0 : check->stuck ? -1 : 1;
    }
    DWORD errors = 0;
    api.ClearError(port, &errors, nullptr);
    api.Purge(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    api.Close(port);
    check->result = result;
}

DWORD WINAPI PortThread(LPVOID parameter)
{
    PortCheck *check = static_cast<PortCheck *>(parameter);
    HMODULE module = check->module;
    ProbePort(check);
    SetEvent(check->done);
    Release(check);
    if (module)
        FreeLibraryAndExitThread(module, 0);
    return 0;
}

// Any address in this module, to pin it by.
const char kInThisModule = 0;

const char kParametersKey[] = "SYSTEM\\CurrentControlSet\\Services\\Zarvix\\Parameters";
const char kTouchHardwareId[] = "Dravon\\Touch";

// The port number and the touch device's id for the driver; true when the id was stored.
bool StoreResult()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return false;
    DWORD port = DetectedPort;
    RegSetValueExA(key, "COMPortX", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&port), sizeof port);
    LONG idWritten = RegSetValueExA(key, "HwId", 0, REG_SZ, reinterpret_cast<const BYTE *>(kTouchHardwareId),
                                    sizeof kTouchHardwareId);
    RegCloseKey(key);
    return idWritten == ERROR_SUCCESS;
}

} // namespace

void SetDetectLog(LogSink sink)
{
    g_log = sink;
    SetPortListLog(sink);
}
void SetDetectSerialApi(const SerialApi *api) { g_api = api; }
void SetPortDeadline(DWORD ms) { g_deadlineMs = ms ? ms : kPortDeadlineMs; }

SearchOutcome SearchPorts(DWORD onlyPort)
{
    DetectedPort = 0;
    DetectedFrameType = 0;
    PortListState list = BuildCOMList(onlyPort);
    // A port that was listed is all a search of that one port needs.
    bool listUsable = list == PortListState::Complete || (onlyPort != kEveryPort && PortList[0][0] != '\0');
    if (!listUsable) {
        Error("InternalDetect", "Not every COM port could be listed: no search, nothing stored.");
        return SearchOutcome::NotRun;
    }
    bool found = false;
    for (int i = 0; i < kPortListSize && PortList[i][0] != '\0'; ++i) {
        char path[kDevicePathSize];
        if (!MakeDevicePath(PortList[i], path, sizeof path))
            continue;  // a name too long for the path is not a port we can open
        int result = CheckPort(path);
        if (result == 0) {
            DetectedPort = PortNumberOf(PortList[i]);
            found = true;
            break;
        }
        // Ports not tried may hold the frame: the port stored so far stays.
        if (result == kPortNotTried)
            return SearchOutcome::NotRun;
    }
    bool stored = StoreResult();
    return found && stored ? SearchOutcome::Found : SearchOutcome::NoFrame;
}

bool InternalDetect(DWORD onlyPort) { return SearchPorts(onlyPort) == SearchOutcome::Found; }

int CheckPort(const char *devicePath)
{
    // A port whose earlier check still hangs would only hang another thread.
    bool lingering = StillLingering(devicePath, kThreadEndGraceMs);
    if (lingering || LingeringFull()) {
        char text[kDevicePathSize + 80];
        snprintf(text, sizeof text,
                 lingering ? "%s: the thread of an earlier check still hangs, port not tried!"
                           : "%s: too many port threads still hang, port not tried!",
                 devicePath);
        Error("CheckPort", text);
        return -1;
    }
    DWORD start = GetTickCount();
    PortCheck *check = NewPortCheck(devicePath);
    if (check == nullptr) {
        Error("InternalDetect", "CreateEvent failed!");
        return kPortNotTried;
    }
    // Held by the thread, so that a caller that unloads us after the run
    // does not pull the code from under a thread that missed its deadline.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &kInThisModule, &check->module);
    HANDLE thread = check->api->StartThread(nullptr, 0, PortThread, check, 0, nullptr);
    if (thread == nullptr) {
        Error("InternalDetect", "CreateThread failed!");
        if (check->module)
            FreeLibrary(check->module);
        Release(check);
        Release(check);
        return kPortNotTried;
    }
    // The deadline counts from here: starting the thread is part of the port's time.
    DWORD spent = GetTickCount() - start;
    DWORD waited = WaitForSingleObject(check->done, spent < g_deadlineMs ? g_deadlineMs - spent : 0);
    EnterCriticalSection(&check->lock);
    check->abandoned = waited != WAIT_OBJECT_0;
    int lineCount = check->lineCount;
    PortCheck::Line lines[sizeof check->lines / sizeof check->lines[0]];
    memcpy(lines, check->lines, sizeof lines);
    LeaveCriticalSection(&check->lock);
    for (int i = 0; i < lineCount; ++i)
        Error(lines[i].tag, lines[i].text);
    int result = -1;
    if (waited == WAIT_OBJECT_0) {
        result = check->result;
        if (check->typeRead)
            DetectedFrameType = check->frameType;
    } else {
        char text[kDevicePathSize + 64];
        snprintf(text, sizeof text, "%s: not done within %lu ms, port given up!", devicePath,
                 static_cast<unsigned long>(g_deadlineMs));
        Error("CheckPort", text);
    }
    Release(check);
    // A thread that has its result ends at once; one that does not is kept
    // track of, and its port left alone while it lives.
    if (WaitForSingleObject(thread, waited == WAIT_OBJECT_0 ? kThreadEndGraceMs : 0) == WAIT_OBJECT_0)
        CloseHandle(thread);
    else
        NoteLingering(devicePath, thread);
    return result;
}

bool QueryFrameType(PortCheck *check)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        Sleep(100);
        if (GivenUp(check))
            return false;
        PurgePort(check);
        if (!Write(check, kFrameQuery, sizeof kFrameQuery)) {
            if (check->stuck)
                return false;
            continue;
        }
        DWORD count = 0;
        while (count < kReplySize && ReadChar(check, &check->reply[count], kCharTimeoutMs))
            ++count;
        if (check->stuck)
            return false;
        if (count < kReplySize)
            continue;
        long type = DecodeTouchType(check->reply);
        check->frameType = static_cast<DWORD>(type);
        check->typeRead = true;
        // A complete reply settles it either way.
        return IsValidTouchType(type);
    }
    return false;
}

bool ReadChar(PortCheck *check, BYTE *destination, DWORD timeoutMs)
{
    const SerialApi &api = *check->api;
    HANDLE port = check->port;
    COMMTIMEOUTS timeouts;
    if (!api.GetTimeouts(port, &timeouts)) {
        Note(check, "ReadChar", "GetCommTimeouts failed!");
        return false;
    }
    ApplyCharTimeouts(&timeouts, timeoutMs);
    if (!api.SetTimeouts(port, &timeouts)) {
        Note(check, "ReadChar", "SetCommTimeouts failed!");
        return false;
    }
    IoRecord *record = check->io;
    ResetEvent(record->io.hEvent);
    DWORD count = 0;
    if (!api.Read(port, record->bytes, 1, &count, &record->io)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            Note(check, "ReadChar", "ReadFile failed!");
            return false;
        }
        if (!AwaitRequest(check, "ReadChar", timeoutMs, &count))
            return false;
    }
    if (count == 1)
        *destination = record->bytes[0];
    return NoLineErrors(check) && count == 1;
}

bool Write(PortCheck *check, const BYTE *bytes, DWORD count)
{
    const SerialApi &api = *check->api;
    IoRecord *record = check->io;
    if (count > sizeof record->bytes) {
        Note(check, "Write", "WriteFile failed!");
        return false;
    }
    // The request writes from its own record, which outlives a request that never ends.
    memcpy(record->bytes, bytes, count);
    ResetEvent(record->io.hEvent);
    DWORD written = 0;
    if (!api.Write(check->port, record->bytes, count, &written, &record->io)) {
        if (GetLastError() != ERROR_IO_PENDING) {
            Note(check, "Write", "WriteFile failed!");
            return false;
        }
        // The write's own timeout: a multiplier per byte and a constant.
        if (!AwaitRequest(check, "Write", kWriteTimeoutMs * count + kWriteTimeoutMs, &written))
            return false;
    }
    return NoLineErrors(check) && written == count;
}

void PurgePort(PortCheck *check)
{
    const SerialApi &api = *check->api;
    DWORD errors = 0;
    api.ClearError(check->port, &errors, nullptr);
    api.Purge(check->port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

bool NoLineErrors(PortCheck *check)
{
    DWORD errors = 0;
    COMSTAT status;
    check->api->ClearError(check->port, &errors, &status);
    return errors == 0;
}
