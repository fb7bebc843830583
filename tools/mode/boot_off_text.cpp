/*
 * Names of the Run value and the shortcut file, and the two strings built from them: a Run value
 * for C:\T\a.exe reads "C:\T\a.exe" off.
 */
#include "boot_off_text.h"

const char kRunKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValueName[] = "Dectivate Touch";
const char kShortcutFileName[] = "Moxtel.exe.lnk";
const char kShortcutDescription[] = "Moxtel.exe";

std::string RunValueText(const std::string &programPath)
{
    return "\"" + programPath + "\" off";
}

std::string ShortcutPath(const std::string &folder)
{
    return folder + "\\" + kShortcutFileName;
}
