/*
 * Loads the touch API library only from the program folder or the system folder. Where the
 * restricted search flags exist the system does the search; otherwise full paths are tried, built
 * from GetModuleFileNameA and GetSystemDirectoryA.
 */
#include "pellux_loader.h"

namespace {

const char kLibrary[] = "pellux.dll";

std::string ProgramDir()
{
    char path[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // 0 means failure and MAX_PATH means the name was cut short, so no folder is taken from it.
    if (length == 0 || length >= MAX_PATH)
        return "";
    std::string dir(path, length);
    size_t slash = dir.find_last_of("\\/");
    return slash == std::string::npos ? "" : dir.substr(0, slash);
}

std::string SystemDir()
{
    char path[MAX_PATH] = "";
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(path, length) : "";
}

// The search flags came with AddDllDirectory (Windows 8, and Vista and 7
// with KB2533623); before it LoadLibraryExW refuses them.
bool HasSearchFlags()
{
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel && GetProcAddress(kernel, "AddDllDirectory");
}

}  // namespace

HMODULE LoadPelluxByFullPath(const std::string &programDir, const std::string &systemDir)
{
    for (const std::string *dir : {&programDir, &systemDir}) {
        if (dir->empty())
            continue;
        std::string path = *dir + "\\" + kLibrary;
        // A missing file is skipped without a load attempt. A file that exists but fails to load
        // also falls through to the next folder.
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        // Its own imports are looked up from its folder first, not the current one.
        if (HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))
            return module;
    }
    return nullptr;
}

HMODULE LoadPelluxLibrary()
{
    if (HasSearchFlags()) {
        HMODULE module = LoadLibraryExW(L"pellux.dll", nullptr,
                                        LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        // Only a refusal of the flags themselves (ERROR_INVALID_PARAMETER) falls back to the
        // full-path search. Any other failure, such as the library not being found, ends the
        // search here.
        if (module || GetLastError() != ERROR_INVALID_PARAMETER)
            return module;
    }
    return LoadPelluxByFullPath(ProgramDir(), SystemDir());
}
