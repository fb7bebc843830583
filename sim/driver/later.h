/* Requests the simulated driver answers later: slow requests, served once
   their delay has passed, and cancelled requests whose cancel completes late.
   A worker thread ends them when due, so that no request ever blocks the
   dispatch of others or of the control device. */
#ifndef LATER_H
#define LATER_H
#include <ntddk.h>

/* Answers a request whose delay has passed (it is already marked pending). */
typedef void (*LaterServeFn)(PIRP irp);

NTSTATUS LaterStart(LaterServeFn serve);
void LaterEnd(void);

/* Milliseconds; 0: at once. The cancel delay takes SIM_CANCEL_NEVER. */
void LaterSetDelay(ULONG ms);
void LaterSetCancelDelay(ULONG ms);
ULONG LaterDelay(void);

/* Holds `irp` for the delay, cancellable, then hands it to the serve routine. */
NTSTATUS LaterServe(PIRP irp);
/* Completes a cancelled request as cancelled, after the cancel delay. */
void LaterCancelled(PIRP irp);
/* A reset: both delays end, and every request held here ends now. */
void LaterReset(void);

#endif
