// Any Windows command line of the touch-mode tool: the argument text lies
// within it, and only the exact words choose anything but dynamic mode.
#include <cstring>
#include "fuzz_check.h"
#include "mode_args.h"

// Checks, for any input read as a C string up to its first NUL, that ArgumentText returns a
// pointer inside that line and never at a blank or tab. Help is chosen exactly when the argument
// text holds a '?' anywhere. Otherwise only the exact words "installBootOff" and
// "uninstallBootOff" select those actions. For SetMode, exact "off" or "static" pick their mode
// and any other text gives dynamic, with buzzer length 0 only for "off" and 5 otherwise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCString line(data, size);
    const char *text = ArgumentText(line.c_str());
    FUZZ_CHECK(text >= line.c_str() && text <= line.c_str() + line.length());
    FUZZ_CHECK(*text != ' ' && *text != '\t');

    const ModeCommand command = ParseModeArguments(text);
    const bool help = std::strchr(text, '?') != nullptr;
    FUZZ_CHECK((command.action == ModeAction::Help) == help);
    if (!help) {
        const bool install = std::strcmp(text, "installBootOff") == 0;
        const bool uninstall = std::strcmp(text, "uninstallBootOff") == 0;
        FUZZ_CHECK((command.action == ModeAction::InstallBootOff) == install);
        FUZZ_CHECK((command.action == ModeAction::UninstallBootOff) == uninstall);
        if (command.action == ModeAction::SetMode) {
            const bool off = std::strcmp(text, "off") == 0, stat = std::strcmp(text, "static") == 0;
            FUZZ_CHECK(command.touchMode == (off ? kTouchModeOff : stat ? kTouchModeStatic : kTouchModeDynamic));
            FUZZ_CHECK(command.buzzerLength == (off ? 0u : 5u));
        }
    }
    return 0;
}
