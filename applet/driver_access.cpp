/*
 * Sends one request to the touch driver per call, opening and closing the device around it, and
 * shows the applet's failure messages. A missing device or a failed request shows its message only
 * the first time for each direction, tracked by two flags. An unsupported platform shows its
 * message on every call. The administrator check, the elevation check and the failure flags have
 * test hooks.
 */
#include "driver_access.h"
#include "app.h"
#include "corvane_ids.h"
#include "device.h"

namespace {
// Messages 2 and 7 appear once per direction while the library is loaded.
bool g_readFailureShown = false;
bool g_writeFailureShown = false;

int Issue(bool write, const void *in, DWORD inSize, void *out, DWORD outSize, TouchRequest request)
{
    PlatformKind platform = GetPlatformKind();
    if (platform == PLATFORM_UNSUPPORTED) {
        ShowErrorMessage(IDS_WRONG_WINDOWS);
        return 0;
    }
    DWORD code = RequestCode(request, platform);
    if (code == 0)
        return 0;  // the platform has no such request: nothing to send
    // Reads and writes each have their own flag, so after a failed read the first failed write
    // still shows its message.
    bool &shown = write ? g_writeFailureShown : g_readFailureShown;
    OpenMode mode = DeviceOpenMode(platform, write);
    HANDLE device = CreateFileA(mode.path, mode.access, mode.share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        if (!shown) {
            shown = true;
            ShowErrorMessage(IDS_NO_DRIVER);
        }
        return 0;
    }
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(device, code, const_cast<void *>(in), inSize, out, outSize, &returned, nullptr);
    CloseHandle(device);
    if (!ok) {
        if (!shown) {
            shown = true;
            ShowErrorMessage(IDS_NO_RESPONSE);
        }
        return 0;
    }
    return 1;
}

bool (*g_adminCheck)() = nullptr;
Elevation (*g_elevationCheck)() = nullptr;
}  // namespace

int DriverRead(void *out, DWORD size, TouchRequest request)
{
    return Issue(false, nullptr, 0, out, size, request);
}

int DriverWrite(const void *in, DWORD size, TouchRequest request)
{
    return Issue(true, in, size, nullptr, 0, request);
}

WORD QueryDriverVersion()
{
    WORD version = 0;
    if (!DriverRead(&version, sizeof version, IOCTL_TOUCH_GET_DRIVER_VERSION))
        return 0;
    return version;
}

void ShowErrorMessage(UINT id)
{
    ShowMessage(id, MB_OK | MB_ICONERROR);
}

void ShowMessage(UINT id, UINT type)
{
    AfxMessageBox(id, type);
}

bool IsUserAdmin()
{
    return g_adminCheck ? g_adminCheck() : TokenIsAdministrator();
}

void SetIsUserAdminForTest(bool (*check)())
{
    g_adminCheck = check;
}

Elevation AppletElevation()
{
    return g_elevationCheck ? g_elevationCheck() : ProcessElevation();
}

void SetElevationForTest(Elevation (*check)())
{
    g_elevationCheck = check;
}

bool TestWaitOver(DWORD startTick, DWORD nowTick)
{
    // For example, a wait started 1000 ticks before the wrap gives a difference of 1000 + 2000 =
    // 3000 at tick 2000, so the wait is over.
    return nowTick - startTick >= 3000;  // unsigned: right across the tick wrap too
}

int WaitForTestResult()
{
    DWORD start = GetTickCount();
    // Polls every 10 ms until 3000 ticks have passed, and the result is always 1.
    while (!TestWaitOver(start, GetTickCount()))
        Sleep(10);
    return 1;
}

void ResetDriverMessagesForTest()
{
    g_readFailureShown = false;
    g_writeFailureShown = false;
}
