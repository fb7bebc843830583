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
