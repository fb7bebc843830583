#include "driver_access.h"
#include "app.h"
#include "corvane_ids.h"
#include "device.h"

namespace {
// Messages 2 and 7 appear once per direction while the library is loaded.
bool g_readFailureShown = false;
bool g_writeFailureShown = false;

int Issue(bool write, const void *in, DWORD inSize, void *out, DWORD outSize, TouchRequest request)
{
    PlatformKind platform = GetPlatformKind();
    if (platform == PLATFORM_UNSUPPORTED) {
        ShowErrorMessage(IDS_WRONG_WINDOWS);
        return 0;
    }
    DWORD code = RequestCode(request, platform);
    if (code == 0)
        return 0;  // the platform has no such request: nothing to send
    bool &shown = write ? g_writeFailureShown : g_readFailureShown;
    OpenMode mode = DeviceOpenMode(platform, write);
    HANDLE device = CreateFileA(mode.path, mode.access, mode.share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        if (!shown) {
            shown = true;
            ShowErrorMessage(IDS_NO_DRIVER);
        }
        return 0;
    }
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(device, code, const_cast<void *>(in), inSize, out, outSize, &returned, nullptr);
    CloseHandle(device);
    if (!ok) {
        if (!shown) {
            shown = true;
            ShowErrorMessage(IDS_NO_RESPONSE);
        }
        return 0;
    }
    return 1;
}

bool (*g_adminCheck)() = nullptr;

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
}  // namespace

int DriverRead(void *out, DWORD size, TouchRequest request)
{
    return Issue(false, nullptr, 0, out, size, request);
}

int DriverWrite(const void *in, DWORD size, TouchRequest request)
{
    return Issue(true, in, size, nullptr, 0, request);
}

WORD QueryDriverVersion()
{
    WORD version = 0;
    if (!DriverRead(&version, sizeof version, IOCTL_TOUCH_GET_DRIVER_VERSION))
        return 0;
    return version;
}

void ShowErrorMessage(UINT id)
{
    ShowMessage(id, MB_OK | MB_ICONERROR);
}

void ShowMessage(UINT id, UINT type)
{
    AfxMessageBox(id, type);
}

bool IsUserAdmin()
{
    if (g_adminCheck)
        return g_adminCheck();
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

void SetIsUserAdminForTest(bool (*check)())
{
    g_adminCheck = check;
}

bool TestWaitOver(DWORD startTick, DWORD nowTick)
{
    return nowTick - startTick >= 3000;  // unsigned: right across the tick wrap too
}

int WaitForTestResult()
{
    DWORD start = GetTickCount();
    while (!TestWaitOver(start, GetTickCount()))
        Sleep(10);
    return 1;
}

void ResetDriverMessagesForTest()
{
    g_readFailureShown = false;
    g_writeFailureShown = false;
}
