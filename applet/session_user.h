// Whose per-user settings the sheet may touch. When an administrator types
// their credentials over a standard user's shoulder, the elevated sheet runs
// as the administrator: the mouse values and the screen saver it would read
// and write are then the administrator's, not those of the user in front of
// the screen. The sheet compares its own user with the user logged on to the
// session, as Windows records the session (it needs no shell and no word
// from the sheet that asked, so it holds however the sheet was started).
#pragma once
#include <string>

struct AccountName {
    std::wstring domain, name;
    bool Known() const { return !name.empty(); }
    std::wstring Text() const { return domain.empty() ? name : domain + L"\\" + name; }
};

// Pure: the same account (Windows compares account names case-insensitively).
bool SameAccount(const AccountName &a, const AccountName &b);

// The user logged on to this process's session; unknown where the system
// keeps no such record (before Windows XP, a session without a user).
AccountName SessionUser();
// The user this process runs as; unknown when its token cannot be read.
AccountName ProcessUser();

enum class SidMatch { Unknown, Same, Other };
// Whether `session` is the account this process runs as, by SID: the
// account looked up by its name (in the domain it names, if any) against
// the token's user. Unknown when the lookup or the token fails.
SidMatch SessionUserBySid(const AccountName &session);

// The logged-on user when the sheet runs as someone else, else empty: the
// sheet's own per-user settings are then the logged-on user's own. Compared
// by SID, by name where that is unknown; an unknown user counts as the same
// user, as before this check.
std::wstring OtherLoggedOnUser();

// Test seam: replaces SessionUser (nullptr: the real one).
void SetSessionUserForTest(AccountName (*sessionUser)());
