// A library named Stavel.dll that loads but exports none of the installation
// helper's entry points, packed into a setup program for its tests.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
