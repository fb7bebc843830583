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

// Why a Detect did no search or stored nothing, for the setup program
// (empty when the search ran to its end).
void SetDetectError(const char *why) { SetEnvironmentVariableA("SETUP_DETECT_ERROR", why); }

void ClearFindings()
{
    SetEnvironmentVariableA("SETUP_DETECT_PORT", "");
    SetEnvironmentVariableA("SETUP_DETECT_FRAME", "");
}

// Touch stays dead until the bus device runs again.
void EnableBusAgain()
{
    if (!EnableDevices(kBusHardwareId))
        WriteLog("ERROR", "Detect", "EnableDevices failed: the touch driver is not running again.");
}
}  // namespace

extern "C" void CALLBACK Detect(HWND, HINSTANCE, LPSTR lpszCmdLine, int)
{
    ConnectLog();
    WriteLog("TRACE", "Detect", "Start");
    SetDetectError("");
    // An integrator may name the frame's port, so that no other device is queried.
    DWORD onlyPort = PortFromCommandLine(lpszCmdLine);
    char text[128];
    if (onlyPort == kBadPort) {
        SetEnvironmentVariableA("SETUP_DETECT_DRIVER_VER", "");
        ClearFindings();
        SetDetectError("BadPort");
        snprintf(text, sizeof text, "Bad COM port on the command line: \"%.40s\", no search, nothing stored.",
                 lpszCmdLine);
        WriteLog("ERROR", "Detect", text);
        return;
    }
    if (onlyPort != kEveryPort) {
        snprintf(text, sizeof text, "Only COM%lu, as the command line asks.", static_cast<unsigned long>(onlyPort));
        WriteLog("TRACE", "Detect", text);
    }
    GetDriverVersion();
    // Refused because a program has the driver open, the stop leaves the
    // driver on the frame's port: a search would find no frame there.
    bool inUse = false;
    DisableDevices(kBusHardwareId, &inUse);
    if (inUse) {
        SetEnvironmentVariableA("SETUP_DETECT_DRIVER_VER", "");
        ClearFindings();
        SetDetectError("DriverBusy");
        WriteLog("ERROR", "Detect",
                 "DisableDevices refused: the touch driver is in use and keeps its port, no search, nothing stored.");
        EnableBusAgain();
        return;
    }
    SearchOutcome outcome = SearchPorts(onlyPort);
    if (outcome == SearchOutcome::Found) {
        snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(DetectedPort));
        SetEnvironmentVariableA("SETUP_DETECT_PORT", text);
        snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(DetectedFrameType));
        SetEnvironmentVariableA("SETUP_DETECT_FRAME", text);
        snprintf(text, sizeof text, "InternalDetect: Succeded, PortNo: %lu, Type: %02lx",
                 static_cast<unsigned long>(DetectedPort), static_cast<unsigned long>(DetectedFrameType));
        WriteLog("TRACE", "Detect", text);
    } else {
        ClearFindings();
        if (outcome == SearchOutcome::NotRun)
            SetDetectError("PortList");
        WriteLog("ERROR", "Detect", "InternalDetect: failed.");
    }
    EnableBusAgain();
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
