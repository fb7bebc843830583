// The driver access that all pages share: one request per open of the
// device, with the applet's messages (2 and 7 once per direction while the
// library stays loaded), and the checks around it.
#pragma once
#include <windows.h>
#include "platform.h"
#include "requests.h"
#include "rights.h"

// 1 on success, 0 on failure (message 1, 2 or 7 as the failure was).
int DriverRead(void *out, DWORD size, TouchRequest request);
int DriverWrite(const void *in, DWORD size, TouchRequest request);

// The driver version read just now (2 bytes), 0 if the read fails.
WORD QueryDriverVersion();

// The applet's string `id` in a box with the error icon and OK.
void ShowErrorMessage(UINT id);
// The applet's string `id` in a box of another icon.
void ShowMessage(UINT id, UINT type);

// Whether the caller counts as an administrator: membership of the built-in
// Administrators group as the access check sees it (a deny-only entry does
// not count).
bool IsUserAdmin();
// Test seam: replaces the check (nullptr: the real one).
void SetIsUserAdminForTest(bool (*check)());

// Whether user account control filters this process's rights (then an
// elevated sheet can do what this one cannot).
Elevation AppletElevation();
// Test seam: replaces the check (nullptr: the real one).
void SetElevationForTest(Elevation (*check)());

// Blocks about three seconds (by elapsed ticks) for a frame test; returns 1.
int WaitForTestResult();
// Pure: whether the wait that began at `startTick` is over at `nowTick`.
bool TestWaitOver(DWORD startTick, DWORD nowTick);

// Test seam: forgets that messages 2 and 7 were shown (a fresh load).
void ResetDriverMessagesForTest();
