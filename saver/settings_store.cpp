/*
 * Loads and saves the saver's eight settings as text values under the current user's registry key.
 * The key is opened, or created, through a replaceable set of calls, so a failure can be tested.
 * Reading and writing each open the key, walk kSettingValues in order, convert each field through
 * the text helpers and close the key.
 */
#include "settings_store.h"

#include <cstring>
#include <string>

namespace {

// The program's title for the message box: its file name without extension.
std::string ProgramTitle()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char *name = std::strrchr(path, '\\');
    std::string title = name ? name + 1 : path;
    size_t dot = title.rfind('.');
    // Only the last dot is cut, so "a.b.exe" gives "a.b"; a name without a dot stays whole.
    return dot == std::string::npos ? title : title.substr(0, dot);
}

}  // namespace

void ShowSettingsKeyFailure(const char *text)
{
    MessageBoxA(nullptr, text, ProgramTitle().c_str(), MB_OK);
}

const SettingsKeyCalls &SystemSettingsKeyCalls()
{
    static const SettingsKeyCalls calls = {RegOpenKeyExA, RegCreateKeyA, ShowSettingsKeyFailure};
    return calls;
}

HKEY OpenSettingsKey(const SettingsKeyCalls &calls)
{
    HKEY key = nullptr;
    if (calls.open(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS)
        return key;
    // Cleared so that create starts from null, whatever the failed open left in the handle.
    key = nullptr;
    if (calls.create(HKEY_CURRENT_USER, kSettingsKeyPath, &key) == ERROR_SUCCESS)
        return key;
    calls.complain(kSettingsKeyFailedText);
    return nullptr;
}

void ReadSettingsFromRegistry(SaverSettings &settings, const SettingsKeyCalls &calls)
{
    HKEY key = OpenSettingsKey(calls);
    if (!key)
        return;
    for (const SettingValue &value : kSettingValues) {
        // The stored type is not looked at: other types are read through their raw bytes.
        char buffer[kSettingBytesMax] = {};
        DWORD size = sizeof buffer;
        std::string text = value.fallback;
        // On any failure, including a value larger than the buffer, the fallback text stays.
        if (RegQueryValueExA(key, value.name, nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size) ==
            ERROR_SUCCESS)
            text = SettingTextFromBytes(buffer, size < sizeof buffer ? size : sizeof buffer);
        ApplySettingText(settings, value, text);
    }
    RegCloseKey(key);
}

void WriteSettingsToRegistry(const SaverSettings &settings, const SettingsKeyCalls &calls)
{
    HKEY key = OpenSettingsKey(calls);
    if (!key)
        return;
    for (const SettingValue &value : kSettingValues) {
        std::string text = SettingText(settings, value);
        // The length counts the terminating NUL that REG_SZ data includes; the result is not
        // checked, so a value that cannot be set is skipped.
        RegSetValueExA(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
    }
    RegCloseKey(key);
}
