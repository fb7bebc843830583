#include "pellux_loader.h"
#include <string>
#include <vector>
#include "dll_search_path.h"

namespace {

std::string ProgramDir()
{
    char path[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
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

std::string WindowsDir()
{
    char path[MAX_PATH] = "";
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(path, length) : "";
}

std::string PathVariable()
{
    DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (size == 0)
        return "";
    std::vector<char> value(size, '\0');
    DWORD length = GetEnvironmentVariableA("PATH", value.data(), size);
    return length > 0 && length < size ? std::string(value.data(), length) : "";
}

}  // namespace

HMODULE LoadPelluxLibrary()
{
    // SetDllDirectory("") is missing before XP SP1 and has no effect under
    // Wine, so the folders are searched here and the library loaded by its
    // full path.
    std::string folders = DllSearchPathWithoutCurrentDir(ProgramDir(), SystemDir(), WindowsDir(), PathVariable());
    char found[MAX_PATH] = "";
    char *name = nullptr;
    DWORD length = SearchPathA(folders.c_str(), "pellux.dll", nullptr, MAX_PATH, found, &name);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    return LoadLibraryA(found);
}
