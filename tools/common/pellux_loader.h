// Loads the touch API library for the tools.
#pragma once
#include <windows.h>
#include <string>

// Loads "pellux.dll" from the program's own folder or the system folder,
// never from PATH or the current folder: the calibration runs elevated, and
// a library planted where the user can write would run with its rights.
// Where the system has LOAD_LIBRARY_SEARCH_* the system searches those two
// folders; elsewhere LoadPelluxByFullPath does.
HMODULE LoadPelluxLibrary();

// The library by its full path in `programDir`, else in `systemDir` (an
// empty folder is passed over); nullptr when neither holds it.
HMODULE LoadPelluxByFullPath(const std::string &programDir, const std::string &systemDir);
