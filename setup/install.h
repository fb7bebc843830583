// Installing, updating and removing the bus driver and the touch driver.
#pragma once
#include <windows.h>
#include <string>

// The calls that change the system, behind a table so a test can see them.
struct InstallApi {
    BOOL(WINAPI *UpdateDriver)(HWND, LPCSTR, LPCSTR, DWORD, PBOOL);
    BOOL(WINAPI *CopyOEMInf)(PCSTR, PCSTR, DWORD, DWORD, PSTR, DWORD, PDWORD, PSTR *);
    BOOL(WINAPI *DeleteFile)(LPCSTR);
};
const InstallApi &Win32InstallApi();
void SetInstallApi(const InstallApi *api);  // nullptr: the real calls

extern const char kBusHardwareId[];    // "root\Olbrec"
extern const char kTouchHardwareId[];  // "Dravon\Touch"

// Pure: "<directory>\<file>"; an empty directory gives "\<file>".
std::string InfPathIn(const char *directory, const char *file);
// The setup information file in the current directory.
std::string InfPath(const char *file);
// The driver file in the system's driver folder.
std::string DriverFilePath(const char *file);

// Writes "Type1" under the driver's TouchTypes key, the record of the old
// touch type that the command line names; true when written.
bool WriteOldTouchTypeParams(HWND window, const char *commandLine);

// Each sets *restart when Windows asks for a restart to finish what it did,
// and leaves it as it was otherwise.
bool InstallZarvix(HWND window, bool *restart);
bool InstallRootDriver(HWND window, bool *restart);
bool InstallRootEnumeratedDriver(const char *hardwareIdList, const char *infPath, BOOL *restart);
bool UninstallTouchAndUninstalNotUsedOlbrec(HWND window, bool *restart);
