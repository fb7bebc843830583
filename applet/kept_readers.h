// Debug-page readers that were let go of before they ended. Their last
// request may still be held by the driver, and with it a handle on the
// device, for longer than closing a page or Start may wait. They are kept,
// for the process, until they have ended: the bus device is never stopped
// under one, whichever page or sheet started it. Used on the sheet's thread.
#pragma once
#include "reader_run.h"

// Takes over the page's reference to `run` (told to stop, but not ended).
void KeepReaderUntilEnded(ReaderRun *run);

// Waits up to `waitMs` in all for the kept readers to end and lets go of
// those that have; true when none is left.
bool KeptReadersEnded(DWORD waitMs);
