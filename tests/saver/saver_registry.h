// The saver's settings key in the test prefix, as the tests look at it.
#pragma once
#include <windows.h>

#include <string>

// Number of values under the key; ~0 when the key does not exist.
DWORD SettingsValueCount();
// Stores `text` as REG_SZ under the key (made if missing).
void StoreSettingText(const char *name, const char *text);
// The REG_SZ text of a value, or "<missing>".
std::string StoredSettingText(const char *name);
