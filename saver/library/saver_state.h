// What the library's entry and its default processing share within a run.
#pragma once
#include <windows.h>

#include "close_rules.h"
#include "password_check.h"

struct SaverRunState {
    HINSTANCE instance = nullptr;
    bool preview = false;
    SaverWatch watch;
    PasswordCheck password;         // full screen on 9x only, when the user wants a password
    bool checkingPassword = false;  // the password dialog is up
};

SaverRunState &CurrentSaverRun();
// AC line status from the system, 255 when unavailable.
BYTE CurrentAcLineStatus();
