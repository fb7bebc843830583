#include "stavel.h"
#include <cstdio>
#include "detect.h"
#include "devices.h"
#include "driver_version.h"
#include "install.h"
#include "log.h"
#include "old_touch_type.h"

namespace {
// The detection and device code report into the log here; the applet's
// build leaves them silent.
void ConnectLog()
{
    SetDetectLog(WriteLog);
    SetDevicesLog(WriteLog);
}

void Outcome(const char *tag, const char *step, bool ok)
{
    char text[128];
    snprintf(text, sizeof text, ok ? "%s succeded." : "%s failed.", step);
    WriteLog(ok ? "TRACE" : "ERROR", tag, text);
}

// The setup program reads this after the call (and asks for, or reports, the
// restart); it is set at the start as well, so that no earlier call's answer
// lingers.
const char kRebootVariable[] = "SETUP_REBOOT_REQUIRED";

#ifdef TOUCH_TEST_RESTART
// Test trees only: Wine never asks for a restart, so the setup program's
// tests ask for one through the environment of the process that loads us.
bool TestAsksForRestart()
{
    char value[4];
    DWORD length = GetEnvironmentVariableA("TOUCH_TEST_REBOOT_REQUIRED", value, sizeof value);
    return length == 1 && value[0] == '1';
}
#endif

void ReportRestart(const char *tag, bool restart)
{
#ifdef TOUCH_TEST_RESTART
    restart = restart || TestAsksForRestart();
#endif
    SetEnvironmentVariableA(kRebootVariable, restart ? "1" : "0");
    WriteLog("TRACE", tag,
             restart ? "Windows asks for a restart: SETUP_REBOOT_REQUIRED=1"
                     : "No restart asked for: SETUP_REBOOT_REQUIRED=0");
}
}

extern "C" void CALLBACK Detect(HWND, HINSTANCE, LPSTR, int)
{
    ConnectLog();
    WriteLog("TRACE", "Detect", "Start");
    GetDriverVersion();
    DisableDevices(kBusHardwareId);
    if (InternalDetect()) {
        char number[16];
        snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(DetectedPort));
        SetEnvironmentVariableA("SETUP_DETECT_PORT", number);
        snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(DetectedFrameType));
        SetEnvironmentVariableA("SETUP_DETECT_FRAME", number);
        char text[128];
        snprintf(text, sizeof text, "InternalDetect: Succeded, PortNo: %lu, Type: %02lx",
                 static_cast<unsigned long>(DetectedPort), static_cast<unsigned long>(DetectedFrameType));
        WriteLog("TRACE", "Detect", text);
    } else {
        SetEnvironmentVariableA("SETUP_DETECT_PORT", "");
        SetEnvironmentVariableA("SETUP_DETECT_FRAME", "");
        WriteLog("ERROR", "Detect", "InternalDetect: failed.");
    }
    // Touch stays dead until the bus device runs again.
    if (!EnableDevices(kBusHardwareId))
        WriteLog("ERROR", "Detect", "EnableDevices failed: the touch driver is not running again.");
}

extern "C" void CALLBACK InstallOrUpdateDriver(HWND window, HINSTANCE, LPSTR lpszCmdLine, int)
{
    ConnectLog();
    const char *tag = "InstallOrUpdateDriver";
    WriteLog("TRACE", tag, "Start");
    SetEnvironmentVariableA(kRebootVariable, "0");
    if (!lpszCmdLine) {
        WriteLog("ERROR", tag, "lpszCmdLine = NULL");
        return;
    }
    if (!IsWindow(window))
        window = GetDesktopWindow();
    Outcome(tag, "WriteOldTouchTypeParams", WriteOldTouchTypeParams(window, lpszCmdLine));
    bool restart = false;
    Outcome(tag, "InstallZarvix", InstallZarvix(window, &restart));
    Outcome(tag, "InstallRootDriver", InstallRootDriver(window, &restart));
    ReportRestart(tag, restart);
}

extern "C" void CALLBACK UnInstallDriver(HWND window, HINSTANCE, LPSTR lpszCmdLine, int)
{
    ConnectLog();
    const char *tag = "UnInstallDriver";
    WriteLog("TRACE", tag, "Start");
    SetEnvironmentVariableA(kRebootVariable, "0");
    if (!lpszCmdLine) {
        WriteLog("ERROR", tag, "lpszCmdLine = NULL");
        return;
    }
    bool restart = false;
    Outcome(tag, "UninstallTouchAndUninstalNotUsedOlbrec", UninstallTouchAndUninstalNotUsedOlbrec(window, &restart));
    ReportRestart(tag, restart);
}
