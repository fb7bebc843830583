/*
 * Writes and removes the log-on arrangement: a Run value under the machine-wide key, or else under
 * the user's key, and a shortcut in the common Startup folder. The Startup folder, the program
 * path, the message boxes and the opening of the machine-wide key all come through BootOffPlaces
 * pointers. The all-or-nothing install saves the old value and the old shortcut file before it
 * writes, and puts back whatever it wrote when either write fails.
 */
#include "boot_off.h"
#include <shlobj.h>
#include <fstream>
#include <iterator>
#include "boot_off_text.h"
#include "messages.h"
#include "shell_link.h"

BootOffPlaces::BootOffPlaces()
    : startupFolder(CommonStartupFolder), programPath(OwnProgramPath), report(ShowInstallMessage),
      rightsNeeded(ShowRightsNeeded), openKey(RegOpenKeyExA)
{
}

bool CommonStartupFolder(std::string &folder)
{
    char path[MAX_PATH] = "";
    // With TRUE, SHGetSpecialFolderPathA creates the folder if it is missing; on failure `folder`
    // keeps what it held.
    if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_STARTUP, TRUE))
        return false;
    folder = path;
    return true;
}

bool OwnProgramPath(std::string &path)
{
    char buffer[MAX_PATH] = "";
    // The count excludes the terminator, so a 259-character path returns 259 and is kept, while a
    // path that fills the buffer was truncated.
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)  // MAX_PATH: cut short
        return false;
    path.assign(buffer, length);
    return true;
}

namespace {

// The machine-wide Run key, or else the user's (created if missing).
// `allOrNothing`: the caller reports failures itself and reads the value it
// may have to put back.
HKEY OpenRunKey(const BootOffPlaces &places, bool allOrNothing = false)
{
    REGSAM access = allOrNothing ? KEY_SET_VALUE | KEY_QUERY_VALUE : KEY_SET_VALUE;
    HKEY key = nullptr;
    // The machine-wide key is only opened, through the hook, while the user's key is created when
    // missing, so a refused machine key falls back to the user's.
    if (places.openKey(places.machineRoot, kRunKeyPath, 0, access, &key) == ERROR_SUCCESS)
        return key;
    if (RegCreateKeyExA(places.userRoot, kRunKeyPath, 0, nullptr, 0, access, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        return key;
    if (!allOrNothing)
        places.report("RegCreateKey failed!", true);
    return nullptr;
}

bool WriteRunValue(HKEY key, const std::string &program)
{
    // For a 10-character path the text has 16 characters, and the size passed includes the
    // terminating zero: 17 bytes.
    std::string command = RunValueText(program);
    return RegSetValueExA(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                          static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS;
}

ShortcutResult WriteStartupShortcut(const BootOffPlaces &places, const std::string &program)
{
    // The folder is resolved only inside the callback, after the shell link object exists, so
    // NoShellLink is reported ahead of NoFolder.
    return WriteShortcut(program, kShortcutDescription, [&places](std::string &path) {
        std::string folder;
        if (!places.startupFolder(folder))
            return false;
        path = ShortcutPath(folder);
        return true;
    });
}

// A value or a file as it was before the install, to put back.
struct ValueBefore {
    bool present = false;
    DWORD type = 0;
    std::string data;
};

ValueBefore ReadValueBefore(HKEY key)
{
    ValueBefore before;
    // The first query has no buffer and gets only the type and size; the second fills a buffer of
    // that size, and the last resize trims to the size it reported. A missing value leaves present
    // false.
    DWORD size = 0;
    if (RegQueryValueExA(key, kRunValueName, nullptr, &before.type, nullptr, &size) != ERROR_SUCCESS)
        return before;
    before.data.resize(size);
    before.present = RegQueryValueExA(key, kRunValueName, nullptr, &before.type,
                                      reinterpret_cast<BYTE *>(&before.data[0]), &size) == ERROR_SUCCESS;
    before.data.resize(size);
    return before;
}

void PutValueBack(HKEY key, const ValueBefore &before)
{
    // Puts back exactly the type and bytes that were read; with no earlier value, the value the
    // install wrote is deleted.
    if (before.present)
        RegSetValueExA(key, kRunValueName, 0, before.type, reinterpret_cast<const BYTE *>(before.data.data()),
                       static_cast<DWORD>(before.data.size()));
    else
        RegDeleteValueA(key, kRunValueName);
}

struct FileBefore {
    bool present = false;
    std::string bytes;
};

FileBefore ReadFileBefore(const std::string &path)
{
    FileBefore before;
    // A file that cannot be opened counts as absent, so putting it back deletes the shortcut the
    // install saved.
    std::ifstream in(path, std::ios::binary);
    if (in) {
        before.present = true;
        before.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return before;
}

void PutFileBack(const std::string &path, const FileBefore &before)
{
    if (!before.present) {
        DeleteFileA(path.c_str());
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(before.bytes.data(), static_cast<std::streamsize>(before.bytes.size()));
}

// Deletes the shortcut; a missing one is no failure. False when it stays.
bool DeleteShortcut(const std::string &folder)
{
    if (DeleteFileA(ShortcutPath(folder).c_str()))
        return true;
    // Path-not-found means a folder on the way is missing, so there is no shortcut either; any
    // other error, such as access denied, leaves the shortcut in place.
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Whether the machine-wide Run key holds the value while this process may
// not change that key.
bool MachineValueOutOfReach(const BootOffPlaces &places)
{
    HKEY key = nullptr;
    // Write access puts the value in reach; without it, only an existing value under a readable
    // key counts as out of reach.
    if (places.openKey(places.machineRoot, kRunKeyPath, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegCloseKey(key);
        return false;
    }
    if (places.openKey(places.machineRoot, kRunKeyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool present = RegQueryValueExA(key, kRunValueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return present;
}

// The removal's steps; `shortcutStays` says what a shortcut that cannot be
// deleted means for this caller.
void Uninstall(const BootOffPlaces &places, void (*shortcutStays)(const BootOffPlaces &))
{
    HKEY key = OpenRunKey(places);
    if (key) {
        if (RegDeleteValueA(key, kRunValueName) != ERROR_SUCCESS)
            places.report("RegDeleteValue failed!", true);
        RegCloseKey(key);
    } else {
        places.report("RegOpenKey failed!", true);
    }
    // The shortcut step runs even after a registry failure; only what a remaining shortcut means
    // depends on the caller.
    std::string folder;
    if (!places.startupFolder(folder))
        places.report("Get Autostart folder failed.", false);
    else if (!DeleteShortcut(folder))
        shortcutStays(places);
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
        WriteRunValue(key, program);
        RegCloseKey(key);
    }
    switch (WriteStartupShortcut(places, program)) {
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
    // A shortcut that stays gives one more error box, like the registry failures.
    Uninstall(places, [](const BootOffPlaces &p) { p.report("DeleteFile failed!", true); });
}

void InstallBootOffAllOrNothing(const BootOffPlaces &places)
{
    std::string program;
    // Both writes need the path, so without it nothing is written, and the plain error box appears
    // instead of the rights box.
    if (!places.programPath(program)) {
        places.report("Get module name failed!", true);
        return;
    }
    std::string folder, link;
    FileBefore linkBefore;
    // The shortcut file is read before any write. Without a Startup folder `link` stays empty,
    // WriteStartupShortcut fails the same way, and nothing is put back.
    if (places.startupFolder(folder)) {
        link = ShortcutPath(folder);
        linkBefore = ReadFileBefore(link);
    }
    HKEY key = OpenRunKey(places, true);
    ValueBefore valueBefore;
    bool valueWritten = false;
    if (key) {
        valueBefore = ReadValueBefore(key);
        valueWritten = WriteRunValue(key, program);
    }
    bool linkSaved = WriteStartupShortcut(places, program) == ShortcutResult::Saved;
    // Example: the value was written but the shortcut was not saved. The value returns to what
    // ReadValueBefore saw, and the key is closed only afterwards, because PutValueBack uses it.
    if (!(valueWritten && linkSaved)) {
        if (valueWritten)
            PutValueBack(key, valueBefore);
        if (linkSaved)
            PutFileBack(link, linkBefore);
    }
    if (key)
        RegCloseKey(key);
    if (!(valueWritten && linkSaved))
        places.rightsNeeded();
}

void UninstallBootOffAllOrNothing(const BootOffPlaces &places)
{
    // Without the machine-wide value's removal the shortcut is what still
    // switches touch back on at log-on: both stay.
    if (MachineValueOutOfReach(places)) {
        places.rightsNeeded();
        return;
    }
    // Here the machine-wide value can be written or is absent; a shortcut that cannot be deleted
    // also ends in the rights box.
    Uninstall(places, [](const BootOffPlaces &p) { p.rightsNeeded(); });
}
