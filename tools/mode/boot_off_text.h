// Names and texts of the log-on arrangement that switches touch off.
#pragma once
#include <string>

extern const char kRunKeyPath[];      // under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER
extern const char kRunValueName[];
extern const char kShortcutFileName[];  // in the common Startup folder
extern const char kShortcutDescription[];

// The Run value: the program path in quotes, so that Windows cannot read a
// path with blanks as a shorter program followed by arguments.
std::string RunValueText(const std::string &programPath);

// Full name of the shortcut in `folder`.
std::string ShortcutPath(const std::string &folder);
