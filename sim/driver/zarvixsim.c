/* Simulated touch driver for tests and the demo: answers the touch requests on
   \\.\ZARVIX (NT codes) and \\.\WELMAR (9x numbers) from a simulated frame,
   journals every request, and is steered through \\.\ZARVIXSIM. Never shipped. */
#include <ntddk.h>
#include "simctl.h"
#include "later.h"

/* Simulates a touch driver on two devices, one answering NT control codes and one 9x request
   numbers, from a simulated frame kept in globals under g_lock, while a third device takes the
   SIMCTL codes to steer that state. A touch request goes from DispatchIoctl to Answer at once or,
   with a delay set, through the later module, which calls Answer when due. Answer looks the code
   up in kRequests, checks removal and forced failures, serves it in Serve and journals it; in the
   waiting mode an event request without a record is held on g_pending. After each control request,
   ReleaseHeldEvents ends the held requests that can end now. */
typedef struct Request {
    ULONG ntCode;
    ULONG number9x;     /* 0: none on 9x */
    ULONG writeMax;     /* largest input accepted */
    ULONG readSize;     /* output needed */
    ULONG read9x;       /* output needed on 9x (tests answer at once) */
} Request;

enum {
    R_FIRMWARE, R_BUZZER, R_CONTRAST, R_INTENSITY, R_LINE_TEST, R_ANALOG_TEST, R_TEST_RESULT,
    R_IR_EVENT, R_COMMAND, R_LINE_TIMEOUT, R_TOUCH_MODE, R_WIDE_AREA, R_DRIVER_VERSION,
    R_IR_OFFSETS, R_RES_EVENT, R_RES_OFFSETS, R_COUNT
};

/* Indexed by the R_ values: NT code, 9x number (0: none), largest input, and output needed on NT
   and on 9x. A row with writeMax 0 takes no input; one above 0 takes at least one byte. */
static const Request kRequests[R_COUNT] = {
    { 0x9C406020, 1, 0, 2, 2 },
    { 0x9C40A018, 2, 1, 0, 0 },
    { 0x9C40A014, 3, 1, 0, 0 },
    { 0x9C40A010, 4, 2, 0, 0 },
    { 0x9C40A040, 5, 2, 0, SIM_TEST_RESULT_SIZE },
    { 0x9C40A044, 6, 2, 0, SIM_TEST_RESULT_SIZE },
    { 0x9C406048, 0, 0, SIM_TEST_RESULT_SIZE, 0 },
    { 0x9C40604C, 7, 0, 3, 3 },
    { 0x9C40A050, 8, 17, 0, 0 },
    { 0x9C40A024, 9, 1, 0, 0 },
    { 0x9C40A01C, 10, 1, 0, 0 },
    { 0x9C40A054, 11, 1, 0, 0 },
    { 0x9C406058, 12, 0, 2, 2 },
    { 0x9C40A05C, 13, 5, 0, 0 },
    { 0x9C406060, 14, 0, 6, 6 },
    { 0x9C40A064, 15, 10, 0, 0 },
};

static PDEVICE_OBJECT g_devNt, g_dev9x, g_devCtl;
static SimFrame g_frame;
static SimJournal g_journal;
static UCHAR g_testResult[SIM_TEST_RESULT_SIZE];
/* Ring buffer of pushed records, 6 bytes each: g_eventHead is the oldest slot and g_eventCount how
   many follow from it. */
static UCHAR g_events[SIM_EVENT_MAX][6];
static ULONG g_eventHead, g_eventCount;
/* Guards the frame, journal, event queue, handle counts, held requests and their statistics; the
   later module's lock is only taken inside it here. */
static KSPIN_LOCK g_lock;
static SimHandles g_handles;

static int g_linksPresent;
static void ResetTestResults(void);

/* "No driver": the device names disappear, as when the driver is not loaded. */
static void SetLinks(int present)
{
    UNICODE_STRING n, l;
    /* g_linksPresent tracks the links, so repeated calls neither create a link twice nor delete a
       missing one. */
    if (present == g_linksPresent) return;
    if (present) {
        RtlInitUnicodeString(&n, L"\\Device\\Zarvix"); RtlInitUnicodeString(&l, L"\\DosDevices\\ZARVIX");
        IoCreateSymbolicLink(&l, &n);
        RtlInitUnicodeString(&n, L"\\Device\\Welmar"); RtlInitUnicodeString(&l, L"\\DosDevices\\WELMAR");
        IoCreateSymbolicLink(&l, &n);
    } else {
        RtlInitUnicodeString(&l, L"\\DosDevices\\ZARVIX"); IoDeleteSymbolicLink(&l);
        RtlInitUnicodeString(&l, L"\\DosDevices\\WELMAR"); IoDeleteSymbolicLink(&l);
    }
    g_linksPresent = present;
}

/* Debug page support: event requests fail on an empty queue (the reader polls
   and retries at once), an endless record for the reader's benchmark, and the
   last frame command, kept apart from the journal that the polling floods. */
static UCHAR g_endlessEvent[6];
static int g_endless;
static SimCommands g_commands;
/* Waiting mode: event requests held until a record comes (oldest first). */
static int g_eventWait;
static LIST_ENTRY g_pending;
static SimEventStats g_eventStats;
/* Gone: the device was removed. Every handle carries the epoch it was opened
   in (its file object's FsContext); a removal starts a new epoch, so handles
   from before stay dead after the device is back. */
static int g_gone;
/* Starts at 1 and grows only when gone is switched on from off: a handle opened in epoch 1, then
   gone and back, meets epoch 2 and stays dead. */
static ULONG g_epoch = 1;

static int IsDead(PIO_STACK_LOCATION sp)
{
    return g_gone || (sp->FileObject && (ULONG_PTR)sp->FileObject->FsContext != g_epoch);
}

/* What a removed device answers: Win32 reports ERROR_DEV_NOT_EXIST on NT and
   ERROR_FILE_NOT_FOUND on 9x. */
static NTSTATUS GoneStatus(PDEVICE_OBJECT dev)
{
    return dev == g_dev9x ? STATUS_NO_SUCH_DEVICE : STATUS_DEVICE_DOES_NOT_EXIST;
}

static void ResetDebugState(void)
{
    g_endless = 0;
    RtlZeroMemory(g_endlessEvent, sizeof g_endlessEvent);
    RtlZeroMemory(&g_commands, sizeof g_commands);
    g_eventWait = 0;
    /* pending is left as it is: the requests it counts are still on g_pending, and
       ReleaseHeldEvents lowers it as it ends them. */
    g_eventStats.served = g_eventStats.cancelled = g_eventStats.held = 0;
}

static NTSTATUS ServeEvent(UCHAR *out, ULONG need, ULONG *written)
{
    RtlZeroMemory(out, need);
    if (g_eventCount) {
        RtlCopyMemory(out, g_events[g_eventHead], need);
        /* Takes the oldest record; a head of 63 wraps to 0. */
        g_eventHead = (g_eventHead + 1) % SIM_EVENT_MAX;
        g_eventCount--;
    } else if (g_endless) {
        RtlCopyMemory(out, g_endlessEvent, need);
    } else {
        /* The only source of STATUS_NO_MORE_ENTRIES, which Answer reads as the sign to hold the
           request in the waiting mode. */
        return STATUS_NO_MORE_ENTRIES;
    }
    g_eventStats.served++;
    *written = need;
    return STATUS_SUCCESS;
}

/* One record at the queue's end; the caller has checked for room. */
static void QueueEvent(const UCHAR *record, ULONG size)
{
    /* With head 62 and 3 records queued the new one goes to slot 65 % 64 = 1; the slot is zeroed
       so a short record is padded to 6 bytes. */
    UCHAR *slot = g_events[(g_eventHead + g_eventCount) % SIM_EVENT_MAX];
    RtlZeroMemory(slot, 6);
    RtlCopyMemory(slot, record, size);
    g_eventCount++;
}

static void RecordCommand(const UCHAR *in, ULONG inSize)
{
    /* lastSize keeps the full input size, while last keeps at most SIM_COMMAND_SIZE bytes of it. */
    ULONG n = inSize < SIM_COMMAND_SIZE ? inSize : SIM_COMMAND_SIZE;
    g_commands.count++;
    g_commands.lastSize = inSize;
    RtlZeroMemory(g_commands.last, sizeof g_commands.last);
    if (in && n) RtlCopyMemory(g_commands.last, in, n);
}

static NTSTATUS DebugControl(ULONG code, UCHAR *buf, ULONG inSize, ULONG outSize, ULONG *written)
{
    switch (code) {
    case SIMCTL_SET_ENDLESS_EVENT:
        if (inSize > 6) return STATUS_INVALID_PARAMETER;
        RtlZeroMemory(g_endlessEvent, sizeof g_endlessEvent);
        /* An empty input turns the endless record off; 1 to 6 bytes set it, padded with zeros. */
        g_endless = inSize != 0;
        if (inSize) RtlCopyMemory(g_endlessEvent, buf, inSize);
        return STATUS_SUCCESS;
    case SIMCTL_GET_COMMANDS:
        if (outSize < sizeof(SimCommands)) return STATUS_BUFFER_TOO_SMALL;
        RtlCopyMemory(buf, &g_commands, sizeof(SimCommands));
        *written = sizeof(SimCommands);
        return STATUS_SUCCESS;
    case SIMCTL_PUSH_EVENTS: {
        ULONG size = inSize ? buf[0] : 0, taken = 0;
        /* A 10-byte input whose first byte is 3 holds three 3-byte records; 9 bytes would leave 8,
           not a multiple of 3, and fail. A first byte of 0 fails before the modulo is reached. */
        if (size == 0 || size > 6 || (inSize - 1) % size || outSize < sizeof(ULONG)) return STATUS_INVALID_PARAMETER;
        /* Stops at a full queue: with 62 records queued, only 2 of 3 are taken and 2 is returned. */
        for (; taken < (inSize - 1) / size && g_eventCount < SIM_EVENT_MAX; taken++)
            QueueEvent(buf + 1 + taken * size, size);
        /* The count is written over the start of the system buffer, which holds both input and
           output on the control device. */
        RtlCopyMemory(buf, &taken, sizeof taken);
        *written = sizeof taken;
        return STATUS_SUCCESS;
    }
    case SIMCTL_SET_EVENT_WAIT:
        if (inSize != 1) return STATUS_INVALID_PARAMETER;
        g_eventWait = buf[0] != 0;
        return STATUS_SUCCESS;
    case SIMCTL_GET_EVENT_STATS:
        if (outSize < sizeof(SimEventStats)) return STATUS_BUFFER_TOO_SMALL;
        RtlCopyMemory(buf, &g_eventStats, sizeof(SimEventStats));
        *written = sizeof(SimEventStats);
        return STATUS_SUCCESS;
    case SIMCTL_SET_GONE:
        if (inSize != 1) return STATUS_INVALID_PARAMETER;
        /* The epoch moves only on the switch from not gone to gone, so handles opened before the
           removal stay dead after it ends. */
        if (buf[0] && !g_gone) g_epoch++;
        g_gone = buf[0] != 0;
        /* Wine does not wait for the driver's answer to an open: the name goes. */
        SetLinks(!g_gone && !g_frame.refuseOpen);
        return STATUS_SUCCESS;
    case SIMCTL_SET_DELAY:
    case SIMCTL_SET_CANCEL_DELAY: {
        ULONG ms;
        if (inSize != sizeof ms) return STATUS_INVALID_PARAMETER;
        RtlCopyMemory(&ms, buf, sizeof ms);
        /* The later module takes its own lock here while g_lock is held. */
        if (code == (ULONG)SIMCTL_SET_DELAY) LaterSetDelay(ms);
        else LaterSetCancelDelay(ms);
        return STATUS_SUCCESS;
    }
    }
    return STATUS_INVALID_DEVICE_REQUEST;
}

static void ResetState(void)
{
    /* The default frame is all zero except touch type 65, firmware 0x25, driver version 0x0203 and
       a fail count of -1, which with a fail code of 0 fails nothing. */
    RtlZeroMemory(&g_frame, sizeof g_frame);
    g_frame.touchType = 65;
    g_frame.firmware = 0x25;
    g_frame.driverVersion = 0x0203;
    g_frame.failCount = -1;
    g_journal.count = 0;
    RtlZeroMemory(g_testResult, sizeof g_testResult);
    ResetTestResults();
    g_eventHead = g_eventCount = 0;
    ResetDebugState();
}

static void Journal(UCHAR kind, UCHAR device, UCHAR ok, ULONG code, ULONG share,
                    const UCHAR *in, ULONG inSize, ULONG outSize)
{
    SimEntry *e;
    ULONG n;
    /* Past SIM_JOURNAL_MAX only the count grows: after 300 requests it reads 300 and the entries
       hold the first 256. */
    if (g_journal.count >= SIM_JOURNAL_MAX) { g_journal.count++; return; }
    e = &g_journal.entries[g_journal.count++];
    RtlZeroMemory(e, sizeof *e);
    e->kind = kind; e->device = device; e->ok = ok; e->code = code; e->share = share;
    e->inSize = inSize; e->outSize = outSize;
    n = inSize < SIM_JOURNAL_BYTES ? inSize : SIM_JOURNAL_BYTES;
    if (in && n) RtlCopyMemory(e->in, in, n);
}

static int FindRequest(ULONG code, int is9x)
{
    int i;
    for (i = 0; i < R_COUNT; i++) {
        /* 9x rows with number 0 are skipped, so no 9x number matches the NT-only result request. */
        if (is9x ? (kRequests[i].number9x && kRequests[i].number9x == code) : kRequests[i].ntCode == code)
            return i;
    }
    return -1;
}

static int ShouldFail(ULONG code)
{
    /* failCode 0 fails nothing; failCount -1 fails every time; a positive count fails that many
       times, so 2 fails twice and then lets the request through. */
    if (!g_frame.failCode || g_frame.failCode != code) return 0;
    if (g_frame.failCount < 0) return 1;
    if (g_frame.failCount == 0) return 0;
    g_frame.failCount--;
    return 1;
}

/* Results by test (SIMCTL 0x810-0x812). */
static UCHAR g_testResults[2][SIM_TEST_RESULT_SIZE]; /* line test, analog test */
static int g_testResultSet[2], g_lastTest, g_resultUnfilled;

static void ResetTestResults(void)
{
    g_testResultSet[0] = g_testResultSet[1] = 0;
    g_lastTest = 0;
    g_resultUnfilled = 0;
}

/* The 9x test requests read at once and need no input; NT starts take 1..2 bytes. */
static NTSTATUS ServeTest(int r, int is9x, ULONG inSize, UCHAR *out, ULONG outSize, ULONG *written)
{
    int test = r == R_ANALOG_TEST;
    /* The 9x test requests and the NT result request return the whole result; the NT start
       requests return nothing. */
    ULONG need = is9x || r == R_TEST_RESULT ? SIM_TEST_RESULT_SIZE : 0;
    /* The NT result request takes no input; the start requests take up to 2 bytes, and on NT at
       least 1. */
    if (r == R_TEST_RESULT ? inSize != 0 : (inSize > 2 || (!is9x && inSize == 0))) return STATUS_INVALID_PARAMETER;
    if (need && (!out || outSize < need)) return STATUS_BUFFER_TOO_SMALL;
    /* A start remembers its test for the next result read: a line test start followed by a read
       returns g_testResults[0], or g_testResult when no line result was set. */
    if (r == R_TEST_RESULT) test = g_lastTest;
    else g_lastTest = test;
    *written = 0;
    /* With unfilled results on, a read that needs the result succeeds but writes no bytes. */
    if (!need || g_resultUnfilled) return STATUS_SUCCESS;
    RtlCopyMemory(out, g_testResultSet[test] ? g_testResults[test] : g_testResult, SIM_TEST_RESULT_SIZE);
    *written = need;
    return STATUS_SUCCESS;
}

static NTSTATUS ControlTestResults(ULONG code, const UCHAR *buf, ULONG inSize)
{
    int test;
    switch (code) {
    case SIMCTL_SET_RESULT_UNFILLED:
        if (inSize != 1) return STATUS_INVALID_PARAMETER;
        g_resultUnfilled = buf[0] != 0;
        return STATUS_SUCCESS;
    case SIMCTL_SET_LINE_RESULT: test = 0; break;
    case SIMCTL_SET_ANALOG_RESULT: test = 1; break;
    default: return STATUS_INVALID_DEVICE_REQUEST;
    }
    /* Must be exactly SIM_TEST_RESULT_SIZE bytes; once set, that test stops falling back to
       g_testResult until a reset. */
    if (inSize != SIM_TEST_RESULT_SIZE) return STATUS_INVALID_PARAMETER;
    RtlCopyMemory(g_testResults[test], buf, SIM_TEST_RESULT_SIZE);
    g_testResultSet[test] = 1;
    return STATUS_SUCCESS;
}

/* Serves one touch request; returns the status and sets *written. */
static NTSTATUS Serve(int r, int is9x, const UCHAR *in, ULONG inSize, UCHAR *out, ULONG outSize, ULONG *written)
{
    const Request *q = &kRequests[r];
    ULONG need = is9x ? q->read9x : q->readSize;
    /* writeMin is 1 for requests that take input, so the in[0] reads below always have a byte. */
    ULONG writeMin = q->writeMax ? 1 : 0;
    *written = 0;
    if (r == R_LINE_TEST || r == R_ANALOG_TEST || r == R_TEST_RESULT)
        return ServeTest(r, is9x, inSize, out, outSize, written);
    if (inSize < writeMin || inSize > q->writeMax) return STATUS_INVALID_PARAMETER;
    if (need && (!out || outSize < need)) return STATUS_BUFFER_TOO_SMALL;

    switch (r) {
    case R_FIRMWARE:
        /* On 9x with a driver version of at most 0x0200, compared as a signed short, the firmware
           byte comes first; the default 0x0203 puts the touch type first. */
        if (is9x && (SHORT)g_frame.driverVersion <= 0x0200) { out[0] = g_frame.firmware; out[1] = g_frame.touchType; }
        else { out[0] = g_frame.touchType; out[1] = g_frame.firmware; }
        break;
    case R_BUZZER: g_frame.buzzer = in[0]; break;
    case R_CONTRAST: g_frame.contrast = in[0]; break;
    case R_INTENSITY:
        /* Up to 2 bytes on NT but exactly 1 on 9x; only the first byte is kept either way. */
        if (is9x && inSize != 1) return STATUS_INVALID_PARAMETER;
        g_frame.intensity = in[0];
        break;
    case R_IR_EVENT: case R_RES_EVENT: return ServeEvent(out, need, written);
    case R_COMMAND: RecordCommand(in, inSize); break;
    case R_LINE_TIMEOUT: g_frame.lineTimeout = in[0]; break;
    case R_TOUCH_MODE: g_frame.touchMode = in[0]; break;
    case R_WIDE_AREA: g_frame.wideArea = in[0]; break;
    case R_DRIVER_VERSION:
        out[0] = (UCHAR)(g_frame.driverVersion & 0xFF);
        out[1] = (UCHAR)(g_frame.driverVersion >> 8);
        break;
    case R_IR_OFFSETS:
        /* Offsets are only checked for their size; nothing in the frame changes. */
        if (is9x ? (inSize != 1 && inSize != 5) : inSize != 5) return STATUS_INVALID_PARAMETER;
        break;
    case R_RES_OFFSETS:
        if (is9x ? (inSize != 2 && inSize != 10) : inSize != 10) return STATUS_INVALID_PARAMETER;
        break;
    }
    *written = need;
    return STATUS_SUCCESS;
}

static NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR info)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = info;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    /* Returns the status it completed with, so dispatch routines can return it directly. */
    return status;
}

static NTSTATUS NTAPI DispatchCreate(PDEVICE_OBJECT dev, PIRP irp)
{
    PIO_STACK_LOCATION sp = IoGetCurrentIrpStackLocation(irp);
    NTSTATUS status = STATUS_SUCCESS;
    KIRQL irql;
    if (dev != g_devCtl) {
        /* The desired access goes into the journal's code field; 0 when the open carries no
           security context. */
        ULONG access = sp->Parameters.Create.SecurityContext ? sp->Parameters.Create.SecurityContext->DesiredAccess : 0;
        KeAcquireSpinLock(&g_lock, &irql);
        /* refuseOpen and gone both fail the open; a failed open is still journaled, with ok 0, but
           not counted. */
        if (g_frame.refuseOpen || g_gone) status = STATUS_NO_SUCH_DEVICE;
        if (NT_SUCCESS(status)) {
            g_handles.open++;
            g_handles.opened++;
            /* Stamps the handle with the current epoch, which IsDead compares on each request. */
            if (sp->FileObject) sp->FileObject->FsContext = (PVOID)(ULONG_PTR)g_epoch;
        }
        Journal(SIM_KIND_OPEN, dev == g_dev9x ? SIM_DEV_9X : SIM_DEV_NT, NT_SUCCESS(status), access,
                sp->Parameters.Create.ShareAccess, NULL, 0, 0);
        KeReleaseSpinLock(&g_lock, irql);
    }
    return Complete(irp, status, 0);
}

static NTSTATUS NTAPI DispatchClose(PDEVICE_OBJECT dev, PIRP irp)
{
    KIRQL irql;
    if (dev != g_devCtl) {
        KeAcquireSpinLock(&g_lock, &irql);
        g_handles.open--;
        g_handles.closed++;
        KeReleaseSpinLock(&g_lock, irql);
    }
    return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS Control(ULONG code, UCHAR *buf, ULONG inSize, ULONG outSize, ULONG *written)
{
    *written = 0;
    /* Every code from 0x820 to 0x82F goes to DebugControl, which answers
       STATUS_INVALID_DEVICE_REQUEST for those it does not know. */
    if (code >= SIMCTL_CODE(0x820u) && code <= SIMCTL_CODE(0x82Fu)) return DebugControl(code, buf, inSize, outSize, written);
    switch (code) {
    case SIMCTL_RESET:
        /* The default frame clears refuseOpen, so the links come back; g_epoch is kept, so handles
           from before a removal stay dead. After the lock is left, ReleaseHeldEvents fails the
           held event requests, the waiting mode now being off. */
        ResetState();
        SetLinks(1);
        g_gone = 0;
        LaterReset();
        return STATUS_SUCCESS;
    case SIMCTL_CLEAR_JOURNAL: g_journal.count = 0; return STATUS_SUCCESS;
    case SIMCTL_SET_FRAME:
        if (inSize != sizeof(SimFrame)) return STATUS_INVALID_PARAMETER;
        /* The whole frame is replaced, fail code and count included; the links then follow
           refuseOpen unless the device is gone. */
        RtlCopyMemory(&g_frame, buf, sizeof(SimFrame));
        SetLinks(!g_frame.refuseOpen && !g_gone);
        return STATUS_SUCCESS;
    case SIMCTL_GET_FRAME:
        if (outSize < sizeof(SimFrame)) return STATUS_BUFFER_TOO_SMALL;
        RtlCopyMemory(buf, &g_frame, sizeof(SimFrame));
        *written = sizeof(SimFrame);
        return STATUS_SUCCESS;
    case SIMCTL_GET_JOURNAL:
        if (outSize < sizeof(SimJournal)) return STATUS_BUFFER_TOO_SMALL;
        RtlCopyMemory(buf, &g_journal, sizeof(SimJournal));
        *written = sizeof(SimJournal);
        return STATUS_SUCCESS;
    case SIMCTL_PUSH_EVENT:
        /* A full queue refuses the record as an invalid parameter. */
        if (inSize == 0 || inSize > 6 || g_eventCount >= SIM_EVENT_MAX) return STATUS_INVALID_PARAMETER;
        QueueEvent(buf, inSize);
        return STATUS_SUCCESS;

    case SIMCTL_GET_HANDLES:
        if (outSize < sizeof(SimHandles)) return STATUS_BUFFER_TOO_SMALL;
        RtlCopyMemory(buf, &g_handles, sizeof(SimHandles));
        *written = sizeof(SimHandles);
        return STATUS_SUCCESS;
    case SIMCTL_SET_TEST_RESULT:
        if (inSize != SIM_TEST_RESULT_SIZE) return STATUS_INVALID_PARAMETER;
        RtlCopyMemory(g_testResult, buf, SIM_TEST_RESULT_SIZE);
        return STATUS_SUCCESS;
    }
    /* Anything not handled above goes to the per-test result codes, which answer
       STATUS_INVALID_DEVICE_REQUEST for any other. */
    return ControlTestResults(code, buf, inSize);
}

/* The output buffer of a request by its transfer method (9x numbers pick
   theirs from their low two bits). */
static UCHAR *OutBuffer(PIRP irp, PIO_STACK_LOCATION sp)
{
    /* 9x numbers use the same bits: 7 gives 3, METHOD_NEITHER and the user buffer; 14 gives 2 and
       the MDL; 12 gives 0 and the system buffer. */
    ULONG method = sp->Parameters.DeviceIoControl.IoControlCode & 3;
    if (method == METHOD_NEITHER) return (UCHAR *)irp->UserBuffer;
    if (method == METHOD_BUFFERED) return (UCHAR *)irp->AssociatedIrp.SystemBuffer;
    return irp->MdlAddress ? (UCHAR *)MmGetSystemAddressForMdlSafe(irp->MdlAddress, NormalPagePriority) : NULL;
}

static VOID NTAPI CancelHeldEvent(PDEVICE_OBJECT dev, PIRP irp)
{
    KIRQL irql;
    (void)dev;
    /* The cancel spin lock is released first; unlinking under g_lock keeps ReleaseHeldEvents from
       taking the request too, and the later module completes it after the cancel delay. */
    IoReleaseCancelSpinLock(irp->CancelIrql);
    KeAcquireSpinLock(&g_lock, &irql);
    RemoveEntryList(&irp->Tail.Overlay.ListEntry);
    g_eventStats.pending--;
    g_eventStats.cancelled++;
    KeReleaseSpinLock(&g_lock, irql);
    LaterCancelled(irp);
}

/* Holds an event request; called with g_lock held. False: it was cancelled
   before it could be held, and the caller completes it as cancelled. */
static int HoldEvent(PIRP irp)
{
    /* Marked pending first, as Answer returns STATUS_PENDING whether the request is held or was
       already cancelled. */
    IoMarkIrpPending(irp);
    InsertTailList(&g_pending, &irp->Tail.Overlay.ListEntry);
    g_eventStats.pending++;
    g_eventStats.held++;
    IoSetCancelRoutine(irp, CancelHeldEvent);
    /* If it was cancelled before the routine was set and clearing succeeds, no cancel routine will
       run, so it is unlinked and counted as cancelled here. */
    if (irp->Cancel && IoSetCancelRoutine(irp, NULL)) {
        RemoveEntryList(&irp->Tail.Overlay.ListEntry);
        g_eventStats.pending--;
        g_eventStats.cancelled++;
        return 0;
    }
    return 1;
}

/* Ends the held requests that can end now: with a record when one is there,
   failed when the waiting mode is off or their device is gone. Completed
   after the lock is left. */
static void ReleaseHeldEvents(void)
{
    LIST_ENTRY done;
    PLIST_ENTRY e, next;
    KIRQL irql;
    InitializeListHead(&done);
    KeAcquireSpinLock(&g_lock, &irql);
    for (e = g_pending.Flink; e != &g_pending; e = next) {
        PIRP irp = CONTAINING_RECORD(e, IRP, Tail.Overlay.ListEntry);
        PIO_STACK_LOCATION sp = IoGetCurrentIrpStackLocation(irp);
        int dead = IsDead(sp), r;
        ULONG need, written = 0;
        next = e->Flink;
        /* Checked for each entry in turn: with two held requests and one record pushed, the first
           takes it and the second, finding the queue empty again, stays held. */
        if (!dead && !g_eventCount && !g_endless && g_eventWait)
            continue;
        RemoveEntryList(e);
        /* When the routine is already claimed, the entry is made to point at itself, so the
           RemoveEntryList in CancelHeldEvent changes nothing. */
        if (!IoSetCancelRoutine(irp, NULL)) {
            /* Its cancel routine is under way and completes it. */
            InitializeListHead(e);
            continue;
        }
        g_eventStats.pending--;
        if (dead) {
            irp->IoStatus.Status = GoneStatus(sp->DeviceObject);
        } else {
            /* The code was found when the request was held. With the waiting mode off and no
               record, ServeEvent fails it with STATUS_NO_MORE_ENTRIES. */
            r = FindRequest(sp->Parameters.DeviceIoControl.IoControlCode, sp->DeviceObject == g_dev9x);
            need = sp->DeviceObject == g_dev9x ? kRequests[r].read9x : kRequests[r].readSize;
            irp->IoStatus.Status = ServeEvent(OutBuffer(irp, sp), need, &written);
        }
        irp->IoStatus.Information = written;
        InsertTailList(&done, e);
    }
    KeReleaseSpinLock(&g_lock, irql);
    while (!IsListEmpty(&done)) {
        PIRP irp = CONTAINING_RECORD(RemoveHeadList(&done), IRP, Tail.Overlay.ListEntry);
        IoCompleteRequest(irp, IO_NO_INCREMENT);
    }
}

/* Answers a touch request now: completes it, or holds an event request that
   finds no record in the waiting mode. */
static NTSTATUS Answer(PIRP irp)
{
    PIO_STACK_LOCATION sp = IoGetCurrentIrpStackLocation(irp);
    PDEVICE_OBJECT dev = sp->DeviceObject;
    ULONG code = sp->Parameters.DeviceIoControl.IoControlCode;
    ULONG inSize = sp->Parameters.DeviceIoControl.InputBufferLength;
    ULONG outSize = sp->Parameters.DeviceIoControl.OutputBufferLength;
    /* METHOD_NEITHER passes the caller's input pointer; the other methods pass the system buffer. */
    UCHAR *in = (code & 3) == METHOD_NEITHER ? (UCHAR *)sp->Parameters.DeviceIoControl.Type3InputBuffer
                                             : (UCHAR *)irp->AssociatedIrp.SystemBuffer;
    UCHAR *out = OutBuffer(irp, sp);
    ULONG written = 0;
    NTSTATUS status;
    KIRQL irql;
    int is9x = dev == g_dev9x;
    int r;

    KeAcquireSpinLock(&g_lock, &irql);
    r = FindRequest(code, is9x);
    /* Dead handles first, then unknown codes, then forced failures, so only known codes on live
       handles use up failCount, and a forced failure changes nothing in the frame. */
    if (IsDead(sp)) status = GoneStatus(dev);
    else if (r < 0) status = STATUS_INVALID_DEVICE_REQUEST;
    else if (ShouldFail(code)) status = STATUS_UNSUCCESSFUL;
    else status = Serve(r, is9x, in, inSize, out, outSize, &written);
    /* Only an event request finding no record, with the waiting mode on, gets here; it is
       journaled as succeeded before it is held. */
    if (status == STATUS_NO_MORE_ENTRIES && g_eventWait) {
        Journal(SIM_KIND_IOCTL, is9x ? SIM_DEV_9X : SIM_DEV_NT, 1, code, 0, in, inSize, outSize);
        if (HoldEvent(irp)) {
            KeReleaseSpinLock(&g_lock, irql);
            return STATUS_PENDING;
        }
        KeReleaseSpinLock(&g_lock, irql);
        /* Cancelled before it could be held: completed as cancelled, after the cancel delay,
           outside g_lock. */
        LaterCancelled(irp);
        return STATUS_PENDING;
    }
    Journal(SIM_KIND_IOCTL, is9x ? SIM_DEV_9X : SIM_DEV_NT, NT_SUCCESS(status), code, 0, in, inSize, outSize);
    KeReleaseSpinLock(&g_lock, irql);
    return Complete(irp, status, written);
}

/* Adapts Answer to the later module's serve routine; the request is already marked pending, and
   Answer may still hold it in the waiting mode. */
static void AnswerLater(PIRP irp) { Answer(irp); }

static NTSTATUS NTAPI DispatchIoctl(PDEVICE_OBJECT dev, PIRP irp)
{
    PIO_STACK_LOCATION sp = IoGetCurrentIrpStackLocation(irp);
    ULONG written = 0;
    NTSTATUS status;
    KIRQL irql;

    /* With a delay set, touch requests go through the later module and come back to Answer when
       due; opens and closes are never delayed. */
    if (dev != g_devCtl)
        return LaterDelay() ? LaterServe(irp) : Answer(irp);
    KeAcquireSpinLock(&g_lock, &irql);
    status = Control(sp->Parameters.DeviceIoControl.IoControlCode, (UCHAR *)irp->AssociatedIrp.SystemBuffer,
                     sp->Parameters.DeviceIoControl.InputBufferLength,
                     sp->Parameters.DeviceIoControl.OutputBufferLength, &written);
    KeReleaseSpinLock(&g_lock, irql);
    ReleaseHeldEvents();  /* a record pushed, the mode switched off, the device gone or a reset */
    return Complete(irp, status, written);
}

static NTSTATUS MakeDevice(PDRIVER_OBJECT drv, const WCHAR *name, const WCHAR *link, PDEVICE_OBJECT *dev)
{
    UNICODE_STRING n, l;
    NTSTATUS status;
    RtlInitUnicodeString(&n, name);
    RtlInitUnicodeString(&l, link);
    status = IoCreateDevice(drv, 0, &n, FILE_DEVICE_UNKNOWN, 0, FALSE, dev);
    if (!NT_SUCCESS(status)) return status;
    (*dev)->Flags |= DO_BUFFERED_IO;
    return IoCreateSymbolicLink(&l, &n);
}

static void NTAPI Unload(PDRIVER_OBJECT drv)
{
    UNICODE_STRING l;
    (void)drv;
    RtlInitUnicodeString(&l, L"\\DosDevices\\ZARVIX"); IoDeleteSymbolicLink(&l);
    RtlInitUnicodeString(&l, L"\\DosDevices\\WELMAR"); IoDeleteSymbolicLink(&l);
    RtlInitUnicodeString(&l, L"\\DosDevices\\ZARVIXSIM"); IoDeleteSymbolicLink(&l);
    if (g_devNt) IoDeleteDevice(g_devNt);
    if (g_dev9x) IoDeleteDevice(g_dev9x);
    if (g_devCtl) IoDeleteDevice(g_devCtl);
    LaterEnd();
}

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT drv, PUNICODE_STRING path)
{
    NTSTATUS status;
    (void)path;
    KeInitializeSpinLock(&g_lock);
    InitializeListHead(&g_pending);
    /* The lock and list must exist before ResetState and before LaterStart starts the worker,
       which can call Answer. */
    ResetState();
    /* A worker that cannot start fails the load before any dispatch routine or device exists. */
    status = LaterStart(AnswerLater);
    if (!NT_SUCCESS(status)) return status;
    drv->MajorFunction[IRP_MJ_CREATE] = DispatchCreate;
    drv->MajorFunction[IRP_MJ_CLOSE] = DispatchClose;
    drv->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DispatchIoctl;
    drv->DriverUnload = Unload;
    status = MakeDevice(drv, L"\\Device\\Zarvix", L"\\DosDevices\\ZARVIX", &g_devNt);
    if (NT_SUCCESS(status)) status = MakeDevice(drv, L"\\Device\\Welmar", L"\\DosDevices\\WELMAR", &g_dev9x);
    if (NT_SUCCESS(status)) status = MakeDevice(drv, L"\\Device\\ZarvixSim", L"\\DosDevices\\ZARVIXSIM", &g_devCtl);
    /* Records the touch links made by MakeDevice, so that SetLinks can remove them later. */
    g_linksPresent = 1;
    return status;
}
