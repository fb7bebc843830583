// The configuration dialog's rules that need no window: which controls are
// enabled, and the time texts between the settings and the pickers.
#pragma once
#include <windows.h>

#include <string>

struct ConfigEnabling {
    bool minutes;      // edit box 1003
    bool onlyBetween;  // check box 1004
    bool displayOff;   // check box 1009
    bool pickers;      // time pickers 1007 and 1008
};

// After loading and after a click on 1002: the minutes, 1004 and 1009 follow
// the switch-off check; the pickers need 1004 checked and the minutes enabled.
ConfigEnabling EnablingFor(bool switchOffChecked, bool onlyBetweenChecked);

// A settings time ("21:30:45") as a time of day, parsed as the OLE Automation
// parser reads time-only values in German (Switzerland); false if it does not parse.
bool ParseTimeOfDay(const std::string &text, SYSTEMTIME *time);

// The stored form of a picker's shown text ("21:30" -> "21:30:00").
std::string StoredTimeText(const std::wstring &shown);
