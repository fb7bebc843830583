// The screen saver's command line: which mode the system asks for.
// Kept free of Win32 so that it builds and is tested anywhere.
#pragma once
#include <cstdint>

enum class SaverMode {
    FullScreen,       // S
    Preview,          // P or L, with the host window's handle
    Configure,        // C, owned by the given window or the foreground window
    ConfigureAlone,   // empty command line: the dialog without an owner
    ChangePassword,   // A (Windows 9x only)
    Invalid,          // anything else: the program ends with -1
};

struct SaverCommand {
    SaverMode mode = SaverMode::Invalid;
    bool hasHandle = false;  // decimal digits followed the letter, and they fit 32 bits
    uint64_t handle = 0;     // the host (P, L) or owner (C, A) window
};

// `arguments` is the command line after the program name. Leading blanks,
// "-" and "/" are skipped; the next letter selects the mode in either case.
// P/L: blanks, then the handle; C and A: an optional ":", then the handle.
// Handles are read as decimal digits only; a number beyond 32 bits is no handle.
SaverCommand ParseSaverCommand(const char *arguments);
