/*
 * Tells whether the user logged on to this session differs from the user this process runs as.
 * SessionUser reads the session's user and domain through wtsapi32, loaded at run time.
 * ProcessUser and ProcessUserSid read the process token. OtherLoggedOnUser compares by SID first
 * through SessionUserBySid, and falls back to case-insensitive names only when that answers
 * Unknown. A function set by SetSessionUserForTest takes SessionUser's place there.
 */
#include "session_user.h"
#include <windows.h>
#include <wtsapi32.h>
#include <vector>
#include "rights.h"

namespace {
AccountName (*g_sessionUser)() = nullptr;

bool SameText(const std::wstring &a, const std::wstring &b)
{
    // Lengths of -1 compare each string up to its terminator; "ADMIN" and "admin" are equal
    // whatever the user's locale.
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

using QueryFn = BOOL(WINAPI *)(HANDLE, DWORD, WTS_INFO_CLASS, LPWSTR *, DWORD *);
using FreeFn = void(WINAPI *)(PVOID);

std::wstring SessionText(QueryFn query, FreeFn release, WTS_INFO_CLASS what)
{
    wchar_t *text = nullptr;
    DWORD size = 0;
    // A failed query and a null text both give an empty string.
    if (!query(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, what, &text, &size) || !text)
        return std::wstring();
    // The text is copied before release frees the WTS buffer.
    std::wstring result = text;
    release(text);
    return result;
}

// The user SID of this process's token; empty when it cannot be read.
std::vector<BYTE> ProcessUserSid()
{
    std::vector<BYTE> sid;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return sid;
    DWORD size = 0;
    // This first call only asks for the size. A size of 0 means the query failed, and the empty
    // SID is returned.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        PSID user = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
        // The SID is copied out because User.Sid points into buffer, which is freed on return.
        sid.assign(static_cast<BYTE *>(user), static_cast<BYTE *>(user) + GetLengthSid(user));
    }
    CloseHandle(token);
    return sid;
}
}  // namespace

bool SameAccount(const AccountName &a, const AccountName &b)
{
    return SameText(a.name, b.name) && SameText(a.domain, b.domain);
}

AccountName SessionUser()
{
    AccountName user;
    // Loaded from the system folder by its full path, on the systems that have it.
    std::wstring folder = SystemFolderW();
    // With no folder or no wtsapi32.dll the user stays unknown.
    HMODULE wts = folder.empty() ? nullptr : LoadLibraryW((folder + L"\\wtsapi32.dll").c_str());
    if (!wts)
        return user;
    auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void *>(GetProcAddress(wts, "WTSQuerySessionInformationW")));
    auto release = reinterpret_cast<FreeFn>(reinterpret_cast<void *>(GetProcAddress(wts, "WTSFreeMemory")));
    // If either export is missing, the user stays unknown.
    if (query && release) {
        user.name = SessionText(query, release, WTSUserName);
        // The domain is asked for only once a name is found, so an unknown user has both fields
        // empty.
        if (user.Known())
            user.domain = SessionText(query, release, WTSDomainName);
    }
    // The module is freed only after SessionText has copied the strings.
    FreeLibrary(wts);
    return user;
}

AccountName ProcessUser()
{
    AccountName user;
    std::vector<BYTE> sid = ProcessUserSid();
    if (sid.empty())
        return user;
    wchar_t name[256], domain[256];
    DWORD nameSize = 256, domainSize = 256;
    SID_NAME_USE use;
    // A name or domain longer than 256 characters makes the lookup fail, and the user stays
    // unknown.
    if (LookupAccountSidW(nullptr, sid.data(), name, &nameSize, domain, &domainSize, &use)) {
        user.name = name;
        user.domain = domain;
    }
    return user;
}

SidMatch SessionUserBySid(const AccountName &session)
{
    std::vector<BYTE> self = ProcessUserSid();
    if (self.empty() || !session.Known())
        return SidMatch::Unknown;
    // Text gives "domain\name", or the name alone, the forms LookupAccountNameW takes.
    std::wstring account = session.Text();
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    wchar_t domain[256];
    DWORD domainSize = 256;
    SID_NAME_USE use;
    if (!LookupAccountNameW(nullptr, account.c_str(), sid, &sidSize, domain, &domainSize, &use))
        return SidMatch::Unknown;
    // An account found in another domain than the record names is not the
    // one it names (Wine's lookup passes over the domain).
    if (!session.domain.empty() && !SameText(session.domain, domain))
        return SidMatch::Unknown;
    // The looked-up SID against the token's.
    return EqualSid(sid, self.data()) ? SidMatch::Same : SidMatch::Other;
}

std::wstring OtherLoggedOnUser()
{
    AccountName session = g_sessionUser ? g_sessionUser() : SessionUser();
    if (!session.Known())
        return std::wstring();
    // Windows tells accounts apart by SID; the names only where the
    // session's user cannot be looked up.
    SidMatch bySid = SessionUserBySid(session);
    // A definite SID answer decides. Names are compared only when it is Unknown.
    if (bySid != SidMatch::Unknown)
        return bySid == SidMatch::Same ? std::wstring() : session.Text();
    AccountName self = ProcessUser();
    // When its own name cannot be read, the sheet counts as the same user.
    if (!self.Known())
        return std::wstring();
    // A session record without a domain names the user alone.
    bool same = session.domain.empty() ? SameText(session.name, self.name) : SameAccount(session, self);
    return same ? std::wstring() : session.Text();
}

void SetSessionUserForTest(AccountName (*sessionUser)())
{
    g_sessionUser = sessionUser;
}
