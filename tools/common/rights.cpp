#include "rights.h"
#include <vector>

namespace {

using CheckTokenMembershipFn = BOOL(WINAPI *)(HANDLE, PSID, PBOOL);

// Where CheckTokenMembership is missing: any enabled Administrators entry of
// the token's groups.
bool AdminByGroupList()
{
    HANDLE token = nullptr;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    bool found = false;
    DWORD size = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    TOKEN_GROUPS *groups = size ? static_cast<TOKEN_GROUPS *>(LocalAlloc(LPTR, size)) : nullptr;
    if (groups && GetTokenInformation(token, TokenGroups, groups, size, &size) &&
        AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                 &admins)) {
        for (DWORD i = 0; i < groups->GroupCount && !found; ++i) {
            found = EqualSid(groups->Groups[i].Sid, admins) &&
                    (groups->Groups[i].Attributes & SE_GROUP_USE_FOR_DENY_ONLY) == 0;
        }
        FreeSid(admins);
    }
    if (groups)
        LocalFree(groups);
    CloseHandle(token);
    return found;
}

// UAC switched off ("EnableLUA" 0) leaves every token unfiltered; a missing
// value means on.
bool UacSwitchedOn()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return true;
    DWORD value = 1, size = sizeof value, type = 0;
    LONG status = RegQueryValueExW(key, L"EnableLUA", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(key);
    return status != ERROR_SUCCESS || type != REG_DWORD || value != 0;
}

}  // namespace

Elevation ProcessElevation()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return Elevation::NoUac;  // no tokens at all (Windows 9x)
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    // Before Windows Vista the token knows no elevation.
    BOOL known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    if (!known)
        return Elevation::NoUac;
    if (elevation.TokenIsElevated)
        return Elevation::Elevated;
    return UacSwitchedOn() ? Elevation::Limited : Elevation::NoUac;
}

bool TokenIsAdministrator()
{
    HMODULE advapi = GetModuleHandleA("advapi32.dll");
    auto check = advapi ? reinterpret_cast<CheckTokenMembershipFn>(
                              reinterpret_cast<void *>(GetProcAddress(advapi, "CheckTokenMembership")))
                        : nullptr;
    if (!check)
        return AdminByGroupList();
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &admins))
        return false;
    BOOL member = FALSE;
    // NULL token: the caller's effective token, so deny-only entries do not count.
    if (!check(nullptr, admins, &member))
        member = FALSE;
    FreeSid(admins);
    return member != FALSE;
}

DWORD StartElevated(ShellExecuteExFn shellExecute, HWND owner, const std::wstring &program,
                    const std::wstring &parameters, HANDLE *process)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // NOASYNC: the start is complete when the call returns, also from a
    // thread that ends soon after.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | (process ? SEE_MASK_NOCLOSEPROCESS : 0);
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!shellExecute(&info)) {
        DWORD error = GetLastError();
        return error ? error : ERROR_GEN_FAILURE;
    }
    if (process)
        *process = info.hProcess;
    return 0;
}

std::wstring SystemFolderW()
{
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

std::wstring ModulePathW(HMODULE module)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            // std::wstring(), not L"": GCC 12 warns falsely (-Warray-bounds) on a wstring made from an empty literal
            return std::wstring();
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);  // cut short: try a larger buffer
    }
}
