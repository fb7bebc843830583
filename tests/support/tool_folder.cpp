/*
 * Makes a folder `name` directly inside the temp path, reusing one already there, and on
 * destruction deletes its files and then the folder.
 */
#include "tool_folder.h"
#include <windows.h>

ToolFolder::ToolFolder(const std::wstring &name)
{
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + name;
    CreateDirectoryW(path_.c_str(), nullptr);
}

ToolFolder::~ToolFolder()
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Only files are deleted; a subfolder would keep RemoveDirectoryW from removing the
            // folder.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(File(found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path_.c_str());
}

bool ToolFolder::Add(const std::wstring &source, const std::wstring &name)
{
    return CopyFileW(source.c_str(), File(name).c_str(), FALSE) != 0;
}
