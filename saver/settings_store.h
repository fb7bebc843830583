// The saver's settings in the registry: HKEY_CURRENT_USER
// Software\Tessarin\VarnoSaver, eight REG_SZ values.
#pragma once
#include <windows.h>

#include "saver_settings.h"

constexpr const char *kSettingsKeyPath = "Software\\Tessarin\\VarnoSaver";
// Shown when the key can be neither opened nor created; the same in every language.
constexpr const char *kSettingsKeyFailedText = "Create RegCreateKey failed!";

// The calls that open the key and report a failure. Wine cannot refuse the
// key, so tests put their own in place of the system's.
struct SettingsKeyCalls {
    LONG(WINAPI *open)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
    LONG(WINAPI *create)(HKEY, LPCSTR, PHKEY);
    void (*complain)(const char *text);
};
const SettingsKeyCalls &SystemSettingsKeyCalls();

// The message box of a key that cannot be had: OK button, no icon.
void ShowSettingsKeyFailure(const char *text);

// Opens the key with full access, creates it if that fails; null after the message.
HKEY OpenSettingsKey(const SettingsKeyCalls &calls = SystemSettingsKeyCalls());

// Fills all eight fields; a value that cannot be read (missing, or more than
// 255 bytes) takes its default text. Without a key the record stays as it was.
void ReadSettingsFromRegistry(SaverSettings &settings, const SettingsKeyCalls &calls = SystemSettingsKeyCalls());
// Stores all eight fields as REG_SZ; a value that cannot be stored is skipped.
void WriteSettingsToRegistry(const SaverSettings &settings, const SettingsKeyCalls &calls = SystemSettingsKeyCalls());
