/*
 * Reads the user's mouse values from HKCU and the driver's Parameters values from HKLM, and writes
 * two driver values back. Every read goes through ReadShortValue, which takes at most 10 bytes and
 * always terminates the text. WriteDriverSettings opens and sets through the functions in
 * g_registryWrite when they are given, else through the registry's own. A refused value counts as
 * lost only when StoredAlready does not find it in the key already.
 */
#include "settings_store.h"
#include <cstdlib>

const char kParametersKey[] = "System\\CurrentControlSet\\Services\\Zarvix\\Parameters";

namespace {
const char kMouseKey[] = "Control Panel\\Mouse";
const RegistryWriteApi *g_registryWrite = nullptr;

// A value read with a 10-byte buffer, as text (always terminated).
bool ReadShortValue(HKEY key, const char *name, char (&buffer)[11])
{
    // A size of 10 keeps buffer[10] free for the terminator. A longer value does not fit, the
    // query fails and false is returned.
    DWORD size = 10;
    buffer[10] = 0;
    bool ok = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size) == ERROR_SUCCESS;
    if (ok)
        buffer[size < 10 ? size : 10] = 0;
    return ok;
}

bool ReadMouseValue(const char *name, char (&buffer)[11])
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kMouseKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool ok = ReadShortValue(key, name, buffer);
    RegCloseKey(key);
    return ok;
}
}  // namespace

int DoubleClickValueFrom(const char *speedText)
{
    int speed = std::atoi(speedText);
    // "500" gives 400. atoi yields 0 for text with no number, which becomes -1 (unknown).
    return speed == 0 ? -1 : 900 - speed;
}

BYTE IntensityFrom(BYTE stored)
{
    // Below 64 gives 32; 64 and above gives 64. So 40 gives 32, and 255 gives 64.
    return stored < 64 ? 32 : 64;
}

MouseSettings ReadMouseSettings()
{
    MouseSettings mouse;
    char buffer[11];
    if (ReadMouseValue("DoubleClickSpeed", buffer))
        mouse.doubleClickValue = DoubleClickValueFrom(buffer);
    // Here text with no number gives 0, not -1.
    if (ReadMouseValue("DoubleClickWidth", buffer))
        mouse.doubleClickArea = std::atoi(buffer);
    return mouse;
}

bool ReadDriverSettings(DriverSettings *settings)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    ForEachDriverValue(*settings, [&](const char *name, BYTE &target) {
        char buffer[11];
        // A missing or unreadable value leaves its member as it was.
        if (!ReadShortValue(key, name, buffer))
            return;
        // Only the first byte is kept. For a REG_DWORD of 3 on little-endian Windows, that byte is
        // 3.
        target = static_cast<BYTE>(buffer[0]);
        // Intensity is known by its address and mapped only when it was read; otherwise the member
        // keeps what it held.
        if (&target == &settings->intensity)
            settings->intensity = IntensityFrom(settings->intensity);
    });
    RegCloseKey(key);
    // True once the key opens, even if no value was found in it.
    return true;
}

void SetRegistryWriteForTest(const RegistryWriteApi *api)
{
    g_registryWrite = api;
}

namespace {
// Whether the Parameters key already holds `value` as `name` (then a refused
// write loses nothing).
bool StoredAlready(const char *name, DWORD value)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD stored = 0, size = sizeof stored, type = 0;
    // Only a 4-byte REG_DWORD equal to value counts as stored.
    bool same = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&stored), &size) ==
                    ERROR_SUCCESS &&
                type == REG_DWORD && size == sizeof stored && stored == value;
    RegCloseKey(key);
    return same;
}
}  // namespace

DriverWriteLoss WriteDriverSettings(bool writePort, BYTE comPort, BYTE dimlumeDelay)
{
    // Each member falls back to the registry's function on its own.
    auto open = g_registryWrite && g_registryWrite->open ? g_registryWrite->open : RegOpenKeyExA;
    auto set = g_registryWrite && g_registryWrite->set ? g_registryWrite->set : RegSetValueExA;
    HKEY key = nullptr;
    // Without an administrator's rights Windows refuses the key (HKLM\SYSTEM
    // is never virtualised): each value then counts as lost unless the key
    // holds it already.
    bool opened = open(HKEY_LOCAL_MACHINE, kParametersKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS;
    auto write = [&](const char *name, DWORD value) {
        bool written =
            opened && set(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value) ==
                          ERROR_SUCCESS;
        // A failed set, or a key that did not open, still counts as written when the key already
        // holds the value.
        return written || StoredAlready(name, value);
    };
    DriverWriteLoss loss;
    // When writePort is false, the port's loss stays false.
    if (writePort)
        loss.comPort = !write("COMPortX", comPort);
    loss.dimlumeDelay = !write("DimlumeDelay", dimlumeDelay);
    // Closed only when the open succeeded, since key is meaningless otherwise.
    if (opened)
        RegCloseKey(key);
    return loss;
}
