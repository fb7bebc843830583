// Installs and removes the log-on arrangement that switches touch off: the
// Run value that starts the tool with "off" and the Startup shortcut.
#pragma once
#include <windows.h>
#include <string>

// Where the arrangement goes and how messages are shown. The defaults are
// the real places; tests swap them, since a test cannot make the system
// refuse the machine-wide key.
struct BootOffPlaces {
    HKEY machineRoot = HKEY_LOCAL_MACHINE;
    HKEY userRoot = HKEY_CURRENT_USER;  // used when the machine-wide key cannot be opened
    bool (*startupFolder)(std::string &folder);
    bool (*programPath)(std::string &path);
    void (*report)(const char *text, bool errorIcon);
    // The one box of a process that lacks the rights for the whole arrangement.
    void (*rightsNeeded)();
    // Opens a key; the registry's own unless a test refuses access.
    LONG(WINAPI *openKey)(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key);
    BootOffPlaces();
};

// The common Startup folder, created if missing.
bool CommonStartupFolder(std::string &folder);
// This program's full path; false when it cannot be had whole.
bool OwnProgramPath(std::string &path);

// The arrangement step by step, each failure reported and none undone: for
// a process with an administrator's rights.
void InstallBootOff(const BootOffPlaces &places);
void UninstallBootOff(const BootOffPlaces &places);

// For a process that may lack those rights: a Run value that switches touch
// off never stays without the shortcut that switches it back on. What the
// install wrote is undone when it cannot write both; the removal leaves a
// machine-wide value it cannot delete, and the shortcut with it. Either
// says so in one box (`rightsNeeded`).
void InstallBootOffAllOrNothing(const BootOffPlaces &places);
void UninstallBootOffAllOrNothing(const BootOffPlaces &places);
