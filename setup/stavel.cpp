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
    // Put off by Windows (a program has the driver open), the disable leaves
    // the driver on the frame's port: a search would find no frame there.
    bool putOff = false;
    DisableDevices(kBusHardwareId, &putOff);
    if (putOff) {
        SetEnvironmentVariableA("SETUP_DETECT_DRIVER_VER", "");
        ClearFindings();
        SetDetectError("DriverBusy");
        WriteLog("ERROR", "Detect",
                 "DisableDevices put off: the touch driver is in use and keeps its port, no search, nothing stored.");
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
    if (!lpszCmdLine) {
        WriteLog("ERROR", tag, "lpszCmdLine = NULL");
        return;
    }
    if (!IsWindow(window))
        window = GetDesktopWindow();
    Outcome(tag, "WriteOldTouchTypeParams", WriteOldTouchTypeParams(window, lpszCmdLine));
    Outcome(tag, "InstallZarvix", InstallZarvix(window));
    Outcome(tag, "InstallRootDriver", InstallRootDriver(window));
}

extern "C" void CALLBACK UnInstallDriver(HWND window, HINSTANCE, LPSTR lpszCmdLine, int)
{
    ConnectLog();
    const char *tag = "UnInstallDriver";
    WriteLog("TRACE", tag, "Start");
    if (!lpszCmdLine) {
        WriteLog("ERROR", tag, "lpszCmdLine = NULL");
        return;
    }
    Outcome(tag, "UninstallTouchAndUninstalNotUsedOlbrec", UninstallTouchAndUninstalNotUsedOlbrec(window));
}
