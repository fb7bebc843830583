#include "settings_store.h"
#include <cstdlib>

const char kParametersKey[] = "System\\CurrentControlSet\\Services\\Zarvix\\Parameters";

namespace {
const char kMouseKey[] = "Control Panel\\Mouse";

// A value read with a 10-byte buffer, as text (always terminated).
bool ReadShortValue(HKEY key, const char *name, char (&buffer)[11])
{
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
    return speed == 0 ? -1 : 900 - speed;
}

BYTE IntensityFrom(BYTE stored)
{
    return stored < 64 ? 32 : 64;
}

MouseSettings ReadMouseSettings()
{
    MouseSettings mouse;
    char buffer[11];
    if (ReadMouseValue("DoubleClickSpeed", buffer))
        mouse.doubleClickValue = DoubleClickValueFrom(buffer);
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
        if (!ReadShortValue(key, name, buffer))
            return;
        target = static_cast<BYTE>(buffer[0]);
        if (&target == &settings->intensity)
            settings->intensity = IntensityFrom(settings->intensity);
    });
    RegCloseKey(key);
    return true;
}

void WriteDriverSettings(bool writePort, BYTE comPort, BYTE dimlumeDelay)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    if (writePort) {
        DWORD port = comPort;
        RegSetValueExA(key, "COMPortX", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&port), sizeof port);
    }
    DWORD delay = dimlumeDelay;
    RegSetValueExA(key, "DimlumeDelay", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&delay), sizeof delay);
    RegCloseKey(key);
}
