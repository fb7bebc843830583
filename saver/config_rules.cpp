/*
 * Window-free helpers for the configuration dialog. EnablingFor derives which controls are enabled
 * from the two check boxes. ParseTimeOfDay and StoredTimeText convert between the stored time text
 * and the picker's shown text, both going through the ANSI code page.
 */
#include "config_rules.h"

#include <oleauto.h>

ConfigEnabling EnablingFor(bool switchOffChecked, bool onlyBetweenChecked)
{
    ConfigEnabling enabling;
    enabling.minutes = switchOffChecked;
    enabling.displayOff = switchOffChecked;
    enabling.onlyBetween = enabling.minutes;
    // For example, with switch-off unchecked and only-between checked, the pickers stay disabled
    // because the minutes are disabled.
    enabling.pickers = onlyBetweenChecked && enabling.minutes;
    return enabling;
}

bool ParseTimeOfDay(const std::string &text, SYSTEMTIME *time)
{
    // With -1 as the source length, the count includes the terminator, and the wide buffer below
    // holds it too.
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    DATE value = 0;
    const LCID germanSwitzerland = 0x0807;
    // VAR_TIMEVALUEONLY leaves the date part at 0, so only the time of day reaches the SYSTEMTIME.
    if (FAILED(VarDateFromStr(&wide[0], germanSwitzerland, VAR_TIMEVALUEONLY, &value)))
        return false;
    return VariantTimeToSystemTime(value, time) != 0;
}

std::string StoredTimeText(const std::wstring &shown)
{
    std::string text;
    int length = WideCharToMultiByte(CP_ACP, 0, shown.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // A length of 1 means the shown text was empty, which yields just ":00". For "21:30" the
    // length is 6, and the second resize drops the terminator to leave 5 characters.
    if (length > 1) {
        text.resize(static_cast<size_t>(length));
        WideCharToMultiByte(CP_ACP, 0, shown.c_str(), -1, &text[0], length, nullptr, nullptr);
        text.resize(static_cast<size_t>(length - 1));
    }
    return text + ":00";
}
