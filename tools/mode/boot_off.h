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
    BootOffPlaces();
};

// The common Startup folder, created if missing.
bool CommonStartupFolder(std::string &folder);
// This program's full path; false when it cannot be had whole.
bool OwnProgramPath(std::string &path);

void InstallBootOff(const BootOffPlaces &places);
void UninstallBootOff(const BootOffPlaces &places);
