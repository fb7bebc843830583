// Loads the touch API library for the tools.
#pragma once
#include <windows.h>

// Loads "pellux.dll" by the standard search (program folder, system
// folders, PATH) with the current directory taken out of it, so a file
// planted in whatever folder the tool was started from is never loaded.
HMODULE LoadPelluxLibrary();
