// The registry values the applet reads when the sheet opens and writes when
// it saves.
#pragma once
#include <windows.h>

// The user's mouse values: -1 when unknown.
struct MouseSettings {
    int doubleClickValue = -1;  // 900 minus "DoubleClickSpeed"
    int doubleClickArea = -1;   // "DoubleClickWidth"
};
MouseSettings ReadMouseSettings();

// The driver's Parameters values, first byte of each.
struct DriverSettings {
    BYTE comPort = 0;
    BYTE intensity = 255;
    BYTE contrast = 255;
    BYTE dimlumeDelay = 0;
    BYTE lineTimeout = 0;
    BYTE touchMode = 0;
    BYTE wideTouchArea = 0;
    BYTE buzzerLength = 5;
};
// Calls `visit(name, member)` for each of the driver's Parameters values the
// sheet reads, in the order it reads them. Any record with members of these
// names will do (the settings above, a test's values to write).
template <class Values, class Visit>
void ForEachDriverValue(Values &values, Visit visit)
{
    visit("COMPortX", values.comPort);
    visit("DisplayIntensity", values.intensity);
    visit("DisplayContrast", values.contrast);
    visit("DimlumeDelay", values.dimlumeDelay);
    visit("IRLineTimeout", values.lineTimeout);
    visit("TouchMode", values.touchMode);
    visit("WideTouchArea", values.wideTouchArea);
    visit("BuzzerLength", values.buzzerLength);
}

// False when the Parameters key cannot be opened; values missing from the
// key keep what `settings` held.
bool ReadDriverSettings(DriverSettings *settings);
// What a save could not store: a value that the system refused and that
// the key does not already hold.
struct DriverWriteLoss {
    bool comPort = false;
    bool dimlumeDelay = false;
    bool Any() const { return comPort || dimlumeDelay; }
};
// "COMPortX" when `writePort`, "DimlumeDelay" always.
DriverWriteLoss WriteDriverSettings(bool writePort, BYTE comPort, BYTE dimlumeDelay);

// Test seam over the writes to the Parameters key (Wine refuses none):
// nullptr members or a nullptr record are the registry's own functions.
struct RegistryWriteApi {
    LONG(WINAPI *open)(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY key);
    LONG(WINAPI *set)(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE *data, DWORD size);
};
void SetRegistryWriteForTest(const RegistryWriteApi *api);

// Pure: a "DoubleClickSpeed" string to the page value (-1 for 0 or no number).
int DoubleClickValueFrom(const char *speedText);
// Pure: "DisplayIntensity" byte to 32 or 64.
BYTE IntensityFrom(BYTE stored);

extern const char kParametersKey[];
