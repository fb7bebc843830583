/*
 * Reads and writes the saver's settings key under HKEY_CURRENT_USER for the tests: counting its
 * values, storing text and reading it back. An absent key counts as ~0, and an absent value reads
 * as "<missing>".
 */
#include "saver_registry.h"

#include <cstring>

#include "settings_store.h"

DWORD SettingsValueCount()
{
    HKEY key;
    DWORD count = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ~0u;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return count;
}

void StoreSettingText(const char *name, const char *text)
{
    RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKeyPath, name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

std::string StoredSettingText(const char *name)
{
    char data[512] = "";
    // A value longer than this 512-byte buffer also fails the read and comes back as "<missing>".
    DWORD size = sizeof data;
    if (RegGetValueA(HKEY_CURRENT_USER, kSettingsKeyPath, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return "<missing>";
    return data;
}
