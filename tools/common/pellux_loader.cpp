#include "pellux_loader.h"

HMODULE LoadPelluxLibrary()
{
    SetDllDirectoryA("");  // an empty string removes the current directory from the search
    return LoadLibraryA("pellux.dll");
}
