/*
 * Converts saver settings between their stored text and the SaverSettings record. kSettingValues
 * pairs each stored name and default text with one member pointer, number or text, and SettingText
 * and ApplySettingText dispatch on which pointer is set. Numbers are read leniently and clamped to
 * 32 bits.
 */
#include "saver_settings.h"

#include <cstdio>

// Each entry sets exactly one of the two member pointers, which the dispatch in SettingText and
// ApplySettingText relies on.
const SettingValue kSettingValues[kSettingCount] = {
    {"Dimlume", "0", &SaverSettings::m_bSwitchOff, nullptr},
    {"DimlumeTime", "20", &SaverSettings::m_nSwitchOffMinutes, nullptr},
    {"DimlumeBetween", "0", &SaverSettings::m_bOnlyBetween, nullptr},
    {"DimlumeStartTime", "21:00:00", nullptr, &SaverSettings::m_strStartTime},
    {"DimlumeEndTime", "06:00:00", nullptr, &SaverSettings::m_strEndTime},
    {"DimlumeDisplayOff", "0", &SaverSettings::m_bDisplayOff, nullptr},
    {"ActivationStopsSafer", "0", &SaverSettings::m_bActivationStops, nullptr},
    {"MouseMoveStopsSafer", "0", &SaverSettings::m_bMouseMoveStops, nullptr},
};

int32_t ParseSettingNumber(const char *text)
{
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Counted as a magnitude up to just past the limit, so it cannot overflow.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Digits stop adding once the magnitude passes the limit: "99999999999" ends clamped to
        // 2147483647, while "-2147483648" reaches its limit exactly and becomes INT32_MIN.
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (*p - '0');
    }
    if (magnitude > limit)
        magnitude = limit;
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::string FormatSettingNumber(int32_t value)
{
    char text[16];
    // Written as unsigned, so -1 is stored as "4294967295".
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<uint32_t>(value)));
    return text;
}

std::string SettingTextFromBytes(const char *bytes, size_t size)
{
    size_t length = 0;
    // Stops at the first null or at `size`, so text stored with or without its terminating null
    // gives the same string.
    while (length < size && bytes[length] != '\0')
        ++length;
    return std::string(bytes, length);
}

std::string SettingText(const SaverSettings &settings, const SettingValue &value)
{
    return value.number ? FormatSettingNumber(settings.*value.number) : settings.*value.text;
}

void ApplySettingText(SaverSettings &settings, const SettingValue &value, const std::string &text)
{
    if (value.number)
        settings.*value.number = ParseSettingNumber(text.c_str());
    else
        settings.*value.text = text;
}
