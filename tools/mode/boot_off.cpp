#include "boot_off.h"
#include <shlobj.h>
#include "boot_off_text.h"
#include "messages.h"
#include "shell_link.h"

BootOffPlaces::BootOffPlaces() : startupFolder(CommonStartupFolder), programPath(OwnProgramPath), report(ShowInstallMessage)
{
}

bool CommonStartupFolder(std::string &folder)
{
    char path[MAX_PATH] = "";
    if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_STARTUP, TRUE))
        return false;
    folder = path;
    return true;
}

bool OwnProgramPath(std::string &path)
{
    char buffer[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)  // MAX_PATH: cut short
        return false;
    path.assign(buffer, length);
    return true;
}

namespace {

// The machine-wide Run key, or else the user's (created if missing).
HKEY OpenRunKey(const BootOffPlaces &places)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(places.machineRoot, kRunKeyPath, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS)
        return key;
    if (RegCreateKeyExA(places.userRoot, kRunKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        return key;
    places.report("RegCreateKey failed!", true);
    return nullptr;
}

}  // namespace

void InstallBootOff(const BootOffPlaces &places)
{
    HKEY key = OpenRunKey(places);
    std::string program;
    bool havePath = places.programPath(program);
    if (!key)
        places.report("RegOpenKey failed!", true);
    if (!havePath) {
        // Without its own path the tool could only write entries that start nothing.
        places.report("Get module name failed!", true);
        if (key)
            RegCloseKey(key);
        return;
    }
    if (key) {
        std::string command = RunValueText(program);
        RegSetValueExA(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
        RegCloseKey(key);
    }
    auto linkPath = [&places](std::string &path) {
        std::string folder;
        if (!places.startupFolder(folder))
            return false;
        path = ShortcutPath(folder);
        return true;
    };
    switch (WriteShortcut(program, kShortcutDescription, linkPath)) {
    case ShortcutResult::NoFolder:
        places.report("Get Autostart folder failed.", false);
        break;
    case ShortcutResult::SaveFailed:
        places.report("IPersistFile->Save() Error", false);
        break;
    case ShortcutResult::Saved:
    case ShortcutResult::NoShellLink:  // no shell links on this system: the Run value has to do
        break;
    }
}

void UninstallBootOff(const BootOffPlaces &places)
{
    HKEY key = OpenRunKey(places);
    if (key) {
        if (RegDeleteValueA(key, kRunValueName) != ERROR_SUCCESS)
            places.report("RegDeleteValue failed!", true);
        RegCloseKey(key);
    } else {
        places.report("RegOpenKey failed!", true);
    }
    std::string folder;
    if (places.startupFolder(folder))
        DeleteFileA(ShortcutPath(folder).c_str());  // a missing shortcut is no failure
    else
        places.report("Get Autostart folder failed.", false);
}
