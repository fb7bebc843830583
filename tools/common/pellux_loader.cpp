#include "pellux_loader.h"
#include <cstring>

HMODULE LoadPelluxLibrary()
{
    // Naming the program's own folder as the DLL directory takes the current
    // directory out of the search (Wine ignores the empty string for this;
    // the own folder is searched first anyway). Looked up at run time:
    // systems before XP SP1 lack the function and would refuse to start us.
    typedef BOOL(WINAPI * SetDllDirectoryFn)(LPCSTR);
    SetDllDirectoryFn setDllDirectory = reinterpret_cast<SetDllDirectoryFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDllDirectoryA")));
    char folder[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, folder, MAX_PATH);
    if (setDllDirectory && length > 0 && length < MAX_PATH) {
        char *slash = strrchr(folder, '\\');
        if (slash)
            *slash = '\0';
        setDllDirectory(folder);
    }
    return LoadLibraryA("pellux.dll");
}
