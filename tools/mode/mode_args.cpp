/*
 * Cuts the program name off a Windows command line and turns the rest into a ModeCommand; the help
 * box text lives here too.
 */
#include "mode_args.h"
#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

const char kHelpCaption[] = "Moxtel Help";
const char kHelpText[] =
    "Moxtel.exe [ dynamic | static | off | installBootOff | uninstallBootOff ]  /? \r\n\r\n"
    "{without param}\tTouch mode dynamic\r\n"
    "dynamic\t\tTouch mode dynamic\r\n"
    "static\t\tTouch mode static\r\n"
    "off\t\tTouch off\r\n\r\n"
    "installBootOff\tInstall Moxtel to disable touch during boot\r\n"
    "uninstallBootOff\tUninstall Moxtel to disable touch during boot\r\n\r\n"
    "/?\t\tHelp";

const char *ArgumentText(const char *commandLine)
{
    const char *p = commandLine;
    // Without a closing quote the scan stops at the end and the argument text is empty. Example:
    // the command line "C:\A B\t.exe"  off yields off.
    if (*p == '"') {
        // A quoted program name ends at the next quote, blanks included.
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p && !IsBlank(*p))
            ++p;
    }
    while (IsBlank(*p))
        ++p;
    return p;
}

ModeCommand ParseModeArguments(const char *text)
{
    ModeCommand command;
    // This check comes before the exact matches, so off? asks for help instead of switching touch
    // off.
    if (std::strchr(text, '?')) {
        command.action = ModeAction::Help;
    } else if (std::strcmp(text, "static") == 0) {
        command.touchMode = kTouchModeStatic;
    } else if (std::strcmp(text, "off") == 0) {
        // Only off sets the buzzer length to 0; static keeps 5.
        command.buzzerLength = 0;
        command.touchMode = kTouchModeOff;
    } else if (std::strcmp(text, "installBootOff") == 0) {
        command.action = ModeAction::InstallBootOff;
    } else if (std::strcmp(text, "uninstallBootOff") == 0) {
        command.action = ModeAction::UninstallBootOff;
    }
    // "dynamic", empty and every other text keep the default: dynamic, buzzer 5.
    return command;
}
