// A stand-in for the installation helper, packed into a setup program for
// its tests: it answers as the helper does in the cases the simulators
// cannot make (a search that could not run, a removal that fails), steered
// by variables the test sets for the setup program's process. It touches no
// device.
//   TOUCH_STANDIN_DETECT_ERROR  Detect searches nothing and reports this
//                               reason; else it "finds" a frame of type 65 on COM13
//   TOUCH_STANDIN_REMOVAL_FAILS UnInstallDriver logs a device it could not remove
#include <windows.h>
#include <string>
#include "log.h"

namespace {
std::string Variable(const char *name)
{
    char value[64] = "";
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? value : "";
}
}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" void CALLBACK Detect(HWND, HINSTANCE, LPSTR, int)
{
    WriteLog("TRACE", "Detect", "Start");
    std::string error = Variable("TOUCH_STANDIN_DETECT_ERROR");
    SetEnvironmentVariableA("SETUP_DETECT_ERROR", error.c_str());
    SetEnvironmentVariableA("SETUP_DETECT_DRIVER_VER", "");
    if (!error.empty()) {
        SetEnvironmentVariableA("SETUP_DETECT_PORT", "");
        SetEnvironmentVariableA("SETUP_DETECT_FRAME", "");
        WriteLog("ERROR", "Detect", ("stand-in: " + error).c_str());
        return;
    }
    SetEnvironmentVariableA("SETUP_DETECT_PORT", "13");
    SetEnvironmentVariableA("SETUP_DETECT_FRAME", "65");
    WriteLog("TRACE", "Detect", "InternalDetect: Succeded, PortNo: 13, Type: 41");
}

extern "C" void CALLBACK InstallOrUpdateDriver(HWND, HINSTANCE, LPSTR, int)
{
    WriteLog("TRACE", "InstallOrUpdateDriver", "Start");
    SetEnvironmentVariableA("SETUP_REBOOT_REQUIRED", "0");
}

extern "C" void CALLBACK UnInstallDriver(HWND, HINSTANCE, LPSTR, int)
{
    WriteLog("TRACE", "UnInstallDriver", "Start");
    SetEnvironmentVariableA("SETUP_REBOOT_REQUIRED", "0");
    if (!Variable("TOUCH_STANDIN_REMOVAL_FAILS").empty())
        WriteLog("ERROR", "Remove", "CallClassInstaller(REMOVE)");
}
