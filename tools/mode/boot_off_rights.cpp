#include "boot_off_rights.h"

BootOffRights::BootOffRights() : administrator(AdministratorWithoutUac)
{
}

bool AdministratorWithoutUac()
{
    return (GetVersion() & 0x80000000u) != 0 || TokenIsAdministrator();
}

namespace {

// Starts this tool with an administrator's rights and waits for it; false
// when the user refused or no elevated start was possible.
bool RunElevated(const std::string &argument, const BootOffRights &rights, DWORD &exitCode)
{
    std::wstring program = ModulePathW(nullptr);
    if (program.empty())
        return false;
    std::wstring parameters(argument.begin(), argument.end());  // one of the tool's plain ASCII words
    HANDLE process = nullptr;
    if (StartElevated(rights.shellExecute, nullptr, program, parameters, &process) != 0)
        return false;
    exitCode = 0;
    if (process) {
        WaitForSingleObject(process, INFINITE);
        GetExitCodeProcess(process, &exitCode);
        CloseHandle(process);
    }
    return true;
}

}  // namespace

int ArrangeBootOff(bool install, const std::string &argument, const BootOffPlaces &places,
                   const BootOffRights &rights)
{
    Elevation elevation = rights.elevation();
    bool fullRights = elevation == Elevation::Elevated || (elevation == Elevation::NoUac && rights.administrator());
    if (fullRights) {
        if (install)
            InstallBootOff(places);
        else
            UninstallBootOff(places);
        return 0;
    }
    DWORD exitCode = 0;
    if (elevation == Elevation::Limited && RunElevated(argument, rights, exitCode))
        return static_cast<int>(exitCode);
    if (install)
        InstallBootOffAllOrNothing(places);
    else
        UninstallBootOffAllOrNothing(places);
    return 0;
}
