// Moxtel.exe: sets the touch mode from the command line, or installs and
// removes the log-on arrangement that switches touch off. No window.
#include <windows.h>
#include "boot_off_rights.h"
#include "messages.h"
#include "mode_args.h"
#include "mode_switch.h"
#include "moxtel_ids.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char *argument = ArgumentText(GetCommandLineA());
    ModeCommand command = ParseModeArguments(argument);
    switch (command.action) {
    case ModeAction::Help:
        ShowHelp();
        return 0;
    case ModeAction::InstallBootOff:
        return ArrangeBootOff(true, argument, BootOffPlaces(), BootOffRights());
    case ModeAction::UninstallBootOff:
        return ArrangeBootOff(false, argument, BootOffPlaces(), BootOffRights());
    case ModeAction::SetMode:
        break;
    }
    auto report = [](SwitchOutcome outcome) {
        ShowModeError(outcome == SwitchOutcome::NoLibrary ? IDS_MOXTEL_NO_LIBRARY : IDS_MOXTEL_NO_FUNCTION);
    };
    return ExitCodeFor(SwitchTouchMode(command.buzzerLength, command.touchMode, report));
}
