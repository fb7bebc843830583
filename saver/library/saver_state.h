// What the library's entry and its default processing share within a run.
#pragma once
#include <windows.h>

#include "close_rules.h"

struct SaverRunState {
    HINSTANCE instance = nullptr;
    bool preview = false;
    SaverWatch watch;
};

SaverRunState &CurrentSaverRun();
// AC line status from the system, 255 when unavailable.
BYTE CurrentAcLineStatus();
