#include "boot_off_rights.h"

BootOffRights::BootOffRights()
    : administrator(AdministratorWithoutUac), startedToElevate(ElevationStartPending),
      promptOwner(ForegroundPromptOwner)
{
}

bool AdministratorWithoutUac()
{
    return (GetVersion() & 0x80000000u) != 0 || TokenIsAdministrator();
}

namespace {

// Held by the run that waits for its elevated start, in the session's own
// namespace, where the started tool (elevated or not) finds it.
const wchar_t kElevationMark[] = L"Local\\MoxtelElevationStart";

}  // namespace

bool ElevationStartPending()
{
    HANDLE mark = OpenEventW(SYNCHRONIZE, FALSE, kElevationMark);
    if (mark) {
        CloseHandle(mark);
        return true;
    }
    // Only a name that nothing holds means no run is waiting. Made by another
    // user (access denied), held by another kind of object (invalid handle)
    // or unreadable: no mark could be set over it, so no elevation.
    return GetLastError() != ERROR_FILE_NOT_FOUND;
}

HWND ForegroundPromptOwner()
{
    return GetForegroundWindow();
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
    // Without a mark of its own the started tool could not tell that it is
    // the start to elevate, and would elevate again: then none at all. A name
    // taken since the check is not ours either.
    HANDLE mark = CreateEventW(nullptr, TRUE, FALSE, kElevationMark);
    if (!mark)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mark);
        return false;
    }
    HANDLE process = nullptr;
    DWORD error = StartElevated(rights.shellExecute, rights.promptOwner(), program, parameters, &process);
    if (error == 0) {
        exitCode = 0;
        if (process) {
            WaitForSingleObject(process, INFINITE);
            GetExitCodeProcess(process, &exitCode);
            CloseHandle(process);
        }
    }
    CloseHandle(mark);
    return error == 0;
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
    if (elevation == Elevation::Limited && !rights.startedToElevate() && RunElevated(argument, rights, exitCode))
        return static_cast<int>(exitCode);
    if (install)
        InstallBootOffAllOrNothing(places);
    else
        UninstallBootOffAllOrNothing(places);
    return 0;
}
