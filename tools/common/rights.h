// What Windows lets this process change on the machine: whether user account
// control filters its rights, whether it counts as an administrator, and the
// start of a program with an administrator's rights.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <string>

enum class Elevation {
    NoUac,     // Windows without user account control (or with it switched off)
    Elevated,  // an administrator's full token
    Limited,   // UAC filters this process: a standard user, or an administrator's filtered token
};

Elevation ProcessElevation();

// Membership of the built-in Administrators group as the access check sees
// it (a deny-only entry, as in a filtered token, does not count).
bool TokenIsAdministrator();

using ShellExecuteExFn = BOOL(WINAPI *)(SHELLEXECUTEINFOW *);

// Starts `program` with `parameters` through `shellExecute` with the verb
// "runas", which has Windows ask for consent or an administrator's password.
// 0 when it started (`process`, when given, receives its handle), else the
// error: ERROR_CANCELLED when the user said no.
DWORD StartElevated(ShellExecuteExFn shellExecute, HWND owner, const std::wstring &program,
                    const std::wstring &parameters, HANDLE *process);

// The system folder as the system gives it (GetSystemDirectoryW), never from
// the environment, which any user can set; empty when it cannot be read.
std::wstring SystemFolderW();

// The full path of `module` (nullptr: this program), however long; empty
// when it cannot be read.
std::wstring ModulePathW(HMODULE module);
