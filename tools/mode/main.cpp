// Moxtel.exe: sets the touch mode from the command line, or installs and
// removes the log-on arrangement that switches touch off. No window.
#include <windows.h>
#include "boot_off.h"
#include "messages.h"
#include "mode_args.h"
#include "mode_switch.h"
#include "moxtel_ids.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ModeCommand command = ParseModeArguments(ArgumentText(GetCommandLineA()));
    switch (command.action) {
    case ModeAction::Help:
        ShowHelp();
        return 0;
    case ModeAction::InstallBootOff:
        InstallBootOff(BootOffPlaces());
        return 0;
    case ModeAction::UninstallBootOff:
        UninstallBootOff(BootOffPlaces());
        return 0;
    case ModeAction::SetMode:
        break;
    }
    auto report = [](SwitchOutcome outcome) {
        ShowModeError(outcome == SwitchOutcome::NoLibrary ? IDS_MOXTEL_NO_LIBRARY : IDS_MOXTEL_NO_FUNCTION);
    };
    return ExitCodeFor(SwitchTouchMode(command.buzzerLength, command.touchMode, report));
}
