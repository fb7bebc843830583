// The saver's eight persisted settings and their text forms in the registry.
// Kept free of Win32 so that it builds and is tested anywhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct SaverSettings {
    int32_t m_bSwitchOff = 0;         // after the delay, switch the backlight off (else only dim)
    int32_t m_nSwitchOffMinutes = 0;  // delay from the start to the switch-off
    int32_t m_bOnlyBetween = 0;       // switch off only inside the daily window
    std::string m_strStartTime;       // "HH:MM:SS", start of the daily window
    std::string m_strEndTime;         // "HH:MM:SS", end of the daily window (may cross midnight)
    int32_t m_bDisplayOff = 0;        // also switch the display off through power management
    int32_t m_bActivationStops = 0;   // another application's activation ends the saver
    int32_t m_bMouseMoveStops = 0;    // a mouse move ends the saver while it only dims
};

// One registry value: its name, the text assumed when it cannot be read, and
// the field it holds (a number or a text).
struct SettingValue {
    const char *name;
    const char *fallback;
    int32_t SaverSettings::*number;
    std::string SaverSettings::*text;
};

// The eight values in the order they are read and written.
constexpr int kSettingCount = 8;
extern const SettingValue kSettingValues[kSettingCount];

// Decimal integer at the start of `text`: leading white space skipped, an
// optional sign, digits up to the first non-digit; no digits give 0; values
// beyond the signed 32-bit range saturate at its limits.
int32_t ParseSettingNumber(const char *text);

// The unsigned decimal form of the 32-bit value ("%u"): -5 gives "4294967291".
std::string FormatSettingNumber(int32_t value);

// A value is read through its raw bytes whatever its registry type, into a
// buffer of this size; a longer value cannot be read (its default applies).
constexpr size_t kSettingBytesMax = 255;

// The text of the `size` bytes read (at most kSettingBytesMax): up to the
// first NUL, or all of them when none is among them.
std::string SettingTextFromBytes(const char *bytes, size_t size);

// The text stored for `value`, and the field set from a text read.
std::string SettingText(const SaverSettings &settings, const SettingValue &value);
void ApplySettingText(SaverSettings &settings, const SettingValue &value, const std::string &text);
