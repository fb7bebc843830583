/*
 * Finds the Windows 9x screen-saver password check through a swappable table of system calls.
 * LoadPasswordCheck consults the platform and the user's registry setting, then loads the module
 * and looks up its export; UnloadPasswordCheck frees it and empties the record.
 * SetPasswordCheckCalls keeps only the pointer it is given, so the table must outlive its use;
 * CurrentPasswordCheckCalls falls back to the system table while the pointer is null.
 */
#include "password_check.h"

namespace {
const PasswordCheckCalls *g_calls = nullptr;
}

const PasswordCheckCalls &SystemPasswordCheckCalls()
{
    static const PasswordCheckCalls calls = {GetPlatformKind, ScreenSavePasswordWanted, LoadLibraryA,
                                             GetProcAddress, FreeLibrary};
    return calls;
}

void SetPasswordCheckCalls(const PasswordCheckCalls *calls) { g_calls = calls; }

const PasswordCheckCalls &CurrentPasswordCheckCalls() { return g_calls ? *g_calls : SystemPasswordCheckCalls(); }

PasswordCheck LoadPasswordCheck(const PasswordCheckCalls &calls)
{
    PasswordCheck check;
    if (calls.platform() != PLATFORM_9X || !calls.passwordWanted())
        return check;
    check.module = calls.load("password.cpl");
    if (!check.module)
        return check;
    check.verify = reinterpret_cast<VerifyPasswordCall>(
        reinterpret_cast<void *>(calls.find(check.module, "VerifyScreenSavePwd")));
    // A missing export frees the module at once, so the record comes back empty rather than half
    // filled.
    if (!check.verify)
        UnloadPasswordCheck(check, calls);
    return check;
}

void UnloadPasswordCheck(PasswordCheck &check, const PasswordCheckCalls &calls)
{
    if (check.module)
        calls.unload(check.module);
    check = PasswordCheck();
}

bool PasswordSettingOn(DWORD type, const BYTE *data, DWORD size)
{
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // "1" and the like: a leading number that is not zero.
        DWORD i = 0;
        while (i < size && data[i] == ' ')
            ++i;
        bool any = false;
        // Only digits count: "1" and "10" are on; "0", "00" and a text with no digits after the
        // blanks are off.
        for (; i < size && data[i] >= '0' && data[i] <= '9'; ++i)
            any = any || data[i] != '0';
        return any;
    }
    // 9x keeps it as a DWORD or as binary bytes.
    for (DWORD i = 0; i < size && i < 4; ++i) {
        if (data[i] != 0)
            return true;
    }
    // Only the first four bytes are looked at: a DWORD of 1 (bytes 01 00 00 00) is on, and a size
    // of 0 is off.
    return false;
}

bool ScreenSavePasswordWanted()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    BYTE data[16] = {};
    // A stored value longer than 16 bytes makes the query fail, which reads as off.
    DWORD size = sizeof data, type = 0;
    bool on = RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, data, &size) == ERROR_SUCCESS &&
              PasswordSettingOn(type, data, size);
    RegCloseKey(key);
    return on;
}
