/* Requests the simulated driver answers later (see later.h). */
#include "later.h"
#include "simctl.h"

/* Holds requests on the list g_later, under g_laterLock, until a due tick, and a worker thread
   ends them then. Slow requests queued by LaterServe go to the serve routine, and cancelled ones
   queued by LaterCancelled complete as cancelled. A held IRP keeps its kind, due tick and never
   flag in three DriverContext slots, and links through its Tail.Overlay.ListEntry. Queuing, a
   reset and LaterEnd set g_wake so the worker looks at the list again. LaterStart must run before
   the other calls. */
enum { KIND_SERVE = 1, KIND_CANCEL = 2 };

/* Macros on x86_64 that read the kernel's shared page, which Wine does not
   map there: taken by address instead. */
typedef VOID (NTAPI *TickCountFn)(PLARGE_INTEGER count);

static KSPIN_LOCK g_laterLock;
static LIST_ENTRY g_later;
static KEVENT g_wake, g_workerDone;
static LONG g_ending;
/* Read only when a request is queued, so a new delay leaves the due ticks of requests already held
   as they are. */
static ULONG g_delay, g_cancelDelay;
static LaterServeFn g_serve;
static TickCountFn g_tickCount;
static ULONG g_increment;

/* Times are kept in clock ticks (their low 32 bits, compared across the
   wrap); no 64-bit division, which i686 would take from a library a driver
   does not link. */
static ULONG NowTicks(void)
{
    LARGE_INTEGER ticks;
    g_tickCount(&ticks);
    return ticks.LowPart;
}

static ULONG MsToTicks(ULONG ms)
{
    /* The tick length in microseconds, at least 1: an increment of 156250 (15.625 ms) gives 15625. */
    ULONG tickUs = g_increment / 10 ? g_increment / 10 : 1;
    if (ms > 3600000) ms = 3600000;  /* an hour: ms * 1000 stays within 32 bits */
    /* Rounded up to whole ticks: 100 ms with 15625 us ticks is 115624 / 15625 = 7 ticks, not 6. */
    return (ms * 1000 + tickUs - 1) / tickUs;
}

/* The list entry and the driver context of a held request are ours. */
static ULONG_PTR Kind(PIRP irp) { return (ULONG_PTR)irp->Tail.Overlay.DriverContext[0]; }
static ULONG Due(PIRP irp) { return (ULONG)(ULONG_PTR)irp->Tail.Overlay.DriverContext[1]; }
static int Never(PIRP irp) { return irp->Tail.Overlay.DriverContext[2] != NULL; }

/* Called with g_laterLock held. */
static void Queue(PIRP irp, ULONG_PTR kind, ULONG ms)
{
    irp->Tail.Overlay.DriverContext[0] = (PVOID)kind;
    irp->Tail.Overlay.DriverContext[1] = (PVOID)(ULONG_PTR)(NowTicks() + MsToTicks(ms));
    /* MsToTicks caps SIM_CANCEL_NEVER to an hour, so a due tick is still stored, but this flag
       keeps TakeDue from ever taking the entry until LaterReset clears it. */
    irp->Tail.Overlay.DriverContext[2] = (PVOID)(ULONG_PTR)(ms == SIM_CANCEL_NEVER);
    InsertTailList(&g_later, &irp->Tail.Overlay.ListEntry);
}

static void CompleteCancelled(PIRP irp)
{
    irp->IoStatus.Status = STATUS_CANCELLED;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
}

void LaterCancelled(PIRP irp)
{
    KIRQL irql;
    KeAcquireSpinLock(&g_laterLock, &irql);
    /* With no cancel delay the request completes at once, outside the lock; otherwise it joins the
       list as a cancel entry, reusing its list entry. */
    if (g_cancelDelay == 0) {
        KeReleaseSpinLock(&g_laterLock, irql);
        CompleteCancelled(irp);
        return;
    }
    Queue(irp, KIND_CANCEL, g_cancelDelay);
    KeReleaseSpinLock(&g_laterLock, irql);
    KeSetEvent(&g_wake, IO_NO_INCREMENT, FALSE);
}

static VOID NTAPI CancelSlow(PDEVICE_OBJECT dev, PIRP irp)
{
    KIRQL irql;
    (void)dev;
    /* The cancel spin lock is released first, and the entry is unlinked under g_laterLock so the
       worker cannot take it at the same time. */
    IoReleaseCancelSpinLock(irp->CancelIrql);
    KeAcquireSpinLock(&g_laterLock, &irql);
    RemoveEntryList(&irp->Tail.Overlay.ListEntry);
    KeReleaseSpinLock(&g_laterLock, irql);
    LaterCancelled(irp);
}

NTSTATUS LaterServe(PIRP irp)
{
    KIRQL irql;
    IoMarkIrpPending(irp);
    KeAcquireSpinLock(&g_laterLock, &irql);
    Queue(irp, KIND_SERVE, g_delay);
    IoSetCancelRoutine(irp, CancelSlow);
    /* Cancelled before the routine was set: if clearing it succeeds, no cancel routine will run,
       so this path ends the request itself. If clearing fails, CancelSlow is under way and waits
       for this lock to unlink it. */
    if (irp->Cancel && IoSetCancelRoutine(irp, NULL)) {
        RemoveEntryList(&irp->Tail.Overlay.ListEntry);
        KeReleaseSpinLock(&g_laterLock, irql);
        LaterCancelled(irp);
        return STATUS_PENDING;
    }
    KeReleaseSpinLock(&g_laterLock, irql);
    KeSetEvent(&g_wake, IO_NO_INCREMENT, FALSE);
    return STATUS_PENDING;
}

/* Moves the requests that are due to `due`; the ticks until the next one,
   or 0 when none waits for a time. */
static ULONG TakeDue(PLIST_ENTRY due)
{
    PLIST_ENTRY e, next;
    ULONG now = NowTicks(), soonest = 0;
    for (e = g_later.Flink; e != &g_later; e = next) {
        PIRP irp = CONTAINING_RECORD(e, IRP, Tail.Overlay.ListEntry);
        /* The signed difference survives the wrap: due 5 with now 0xFFFFFFFE gives 7, so the
           request still waits. */
        LONG left = (LONG)(Due(irp) - now);
        next = e->Flink;
        if (Never(irp))
            continue;
        if (left > 0) {
            if (!soonest || (ULONG)left < soonest) soonest = (ULONG)left;
            continue;
        }
        /* A slow request whose cancel routine is under way is left to it. */
        if (Kind(irp) == KIND_SERVE && !IoSetCancelRoutine(irp, NULL))
            continue;
        RemoveEntryList(e);
        InsertTailList(due, e);
    }
    return soonest;
}

static VOID NTAPI Worker(PVOID context)
{
    (void)context;
    for (;;) {
        LIST_ENTRY due;
        LARGE_INTEGER wait;
        KIRQL irql;
        ULONG soonest;
        InitializeListHead(&due);
        KeAcquireSpinLock(&g_laterLock, &irql);
        if (g_ending) {
            KeReleaseSpinLock(&g_laterLock, irql);
            break;
        }
        /* Due requests are collected under the lock but served after it is released, so the serve
           routine and completion run without g_laterLock held. */
        soonest = TakeDue(&due);
        KeReleaseSpinLock(&g_laterLock, irql);
        while (!IsListEmpty(&due)) {
            PIRP irp = CONTAINING_RECORD(RemoveHeadList(&due), IRP, Tail.Overlay.ListEntry);
            if (Kind(irp) == KIND_SERVE) g_serve(irp);
            else CompleteCancelled(irp);
        }
        /* Negative means relative, in 100 ns units: soonest 7 with an increment of 156250 gives
           1093750 units, about 109 ms. With soonest 0 the worker waits only for g_wake. */
        wait.QuadPart = -(LONGLONG)soonest * (LONGLONG)g_increment;
        KeWaitForSingleObject(&g_wake, Executive, KernelMode, FALSE, soonest ? &wait : NULL);
    }
    KeSetEvent(&g_workerDone, IO_NO_INCREMENT, FALSE);
    PsTerminateSystemThread(STATUS_SUCCESS);
}

NTSTATUS LaterStart(LaterServeFn serve)
{
    UNICODE_STRING name;
    HANDLE thread;
    NTSTATUS status;
    KeInitializeSpinLock(&g_laterLock);
    InitializeListHead(&g_later);
    KeInitializeEvent(&g_wake, SynchronizationEvent, FALSE);
    KeInitializeEvent(&g_workerDone, NotificationEvent, FALSE);
    g_serve = serve;
    RtlInitUnicodeString(&name, L"KeQueryTickCount");
    g_tickCount = (TickCountFn)MmGetSystemRoutineAddress(&name);
    g_increment = KeQueryTimeIncrement();
    if (!g_tickCount) return STATUS_PROCEDURE_NOT_FOUND;
    status = PsCreateSystemThread(&thread, THREAD_ALL_ACCESS, NULL, NULL, NULL, Worker, NULL);
    if (!NT_SUCCESS(status)) return status;
    ZwClose(thread);
    return STATUS_SUCCESS;
}

void LaterEnd(void)
{
    KIRQL irql;
    KeAcquireSpinLock(&g_laterLock, &irql);
    g_ending = 1;
    KeReleaseSpinLock(&g_laterLock, irql);
    KeSetEvent(&g_wake, IO_NO_INCREMENT, FALSE);
    KeWaitForSingleObject(&g_workerDone, Executive, KernelMode, FALSE, NULL);
}

void LaterSetDelay(ULONG ms)
{
    KIRQL irql;
    KeAcquireSpinLock(&g_laterLock, &irql);
    g_delay = ms;
    KeReleaseSpinLock(&g_laterLock, irql);
}

void LaterSetCancelDelay(ULONG ms)
{
    KIRQL irql;
    KeAcquireSpinLock(&g_laterLock, &irql);
    g_cancelDelay = ms;
    KeReleaseSpinLock(&g_laterLock, irql);
}

ULONG LaterDelay(void)
{
    KIRQL irql;
    ULONG ms;
    KeAcquireSpinLock(&g_laterLock, &irql);
    ms = g_delay;
    KeReleaseSpinLock(&g_laterLock, irql);
    return ms;
}

void LaterReset(void)
{
    PLIST_ENTRY e;
    KIRQL irql;
    ULONG now;
    KeAcquireSpinLock(&g_laterLock, &irql);
    /* Both delays end and every held entry becomes due now with its never flag cleared, so the
       woken worker serves the slow ones and completes the cancelled ones in its next pass. */
    g_delay = g_cancelDelay = 0;
    now = NowTicks();
    for (e = g_later.Flink; e != &g_later; e = e->Flink) {
        PIRP irp = CONTAINING_RECORD(e, IRP, Tail.Overlay.ListEntry);
        irp->Tail.Overlay.DriverContext[1] = (PVOID)(ULONG_PTR)now;
        irp->Tail.Overlay.DriverContext[2] = NULL;
    }
    KeReleaseSpinLock(&g_laterLock, irql);
    KeSetEvent(&g_wake, IO_NO_INCREMENT, FALSE);
}
