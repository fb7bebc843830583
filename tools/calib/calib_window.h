// The calibration window's class and procedure. The phases see every message
// in the loop before it is dispatched; the procedure takes what can also
// arrive sent, past the loop: closes and the end of the session.
#pragma once
#include <windows.h>
#include "calib_session.h"

extern const wchar_t kCalibWindowName[];

bool RegisterCalibClass(HINSTANCE instance);

// The session that the window's ends go to; nullptr when the run is over
// (the window then only goes away).
void AttachSession(HWND window, CalibSession *session);
