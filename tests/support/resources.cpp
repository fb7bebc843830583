#include "resources.h"
#include <vector>

std::wstring LoadStringIn(HMODULE module, UINT id, LANGID language)
{
    // Strings live in blocks of 16; each entry is a length and that many UTF-16 units.
    HRSRC info = FindResourceExW(module, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!info)
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        return std::wstring();
    HGLOBAL data = LoadResource(module, info);
    const WCHAR *p = data ? static_cast<const WCHAR *>(LockResource(data)) : nullptr;
    if (!p)
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        return std::wstring();
    for (UINT i = 0; i < id % 16; ++i)
        p += 1 + *p;
    return std::wstring(p + 1, *p);
}

std::wstring VersionString(const std::wstring &file, const wchar_t *name)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (!size)
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        return std::wstring();
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data()))
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        return std::wstring();
    struct Translation { WORD language, codePage; } *translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations),
                        &length) || length < sizeof(Translation))
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        return std::wstring();
    wchar_t path[128];
    wsprintfW(path, L"\\StringFileInfo\\%04x%04x\\%s", translations[0].language, translations[0].codePage, name);
    wchar_t *value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void **>(&value), &length) || !value)
        // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
        return std::wstring();
    return value;
}
