// The screen-saver password of Windows 9x: when the user's display settings
// ask for it, a full-screen saver lets the system's password dialog decide
// whether a close request ends it. The NT family locks the workstation
// itself, so there the saver never asks.
#pragma once
#include <windows.h>

#include "platform.h"

// The check the system's password module exports: TRUE lets the saver close.
using VerifyPasswordCall = BOOL(WINAPI *)(HWND);

// Where the check comes from. The system's calls in the program; tests put
// their own in place (Wine has no 9x password module).
struct PasswordCheckCalls {
    PlatformKind (*platform)();
    bool (*passwordWanted)();  // the user's "use password" setting
    HMODULE(WINAPI *load)(LPCSTR);
    FARPROC(WINAPI *find)(HMODULE, LPCSTR);
    BOOL(WINAPI *unload)(HMODULE);
};
const PasswordCheckCalls &SystemPasswordCheckCalls();

// The calls the full-screen run uses; null puts the system's back.
void SetPasswordCheckCalls(const PasswordCheckCalls *calls);
const PasswordCheckCalls &CurrentPasswordCheckCalls();

struct PasswordCheck {
    HMODULE module = nullptr;
    VerifyPasswordCall verify = nullptr;  // null: close requests are not checked
};

// On Windows 9x with the setting on, loads "password.cpl" and finds
// "VerifyScreenSavePwd"; otherwise, or if either is missing, no check.
PasswordCheck LoadPasswordCheck(const PasswordCheckCalls &calls);
void UnloadPasswordCheck(PasswordCheck &check, const PasswordCheckCalls &calls);

// HKEY_CURRENT_USER "Control Panel\Desktop" value "ScreenSaveUsePassword".
bool ScreenSavePasswordWanted();
// Whether a stored setting is on: a number in text, or a non-zero DWORD or binary.
bool PasswordSettingOn(DWORD type, const BYTE *data, DWORD size);
