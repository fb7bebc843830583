#include "my_panel.h"
#include <cstring>
#include "PSWelmar.h"
#include "applet_state.h"
#include "devices.h"
#include "driver_access.h"
#include "session_user.h"
#include "settings_store.h"

namespace {
const char kBusHardwareId[] = "root\\Olbrec";

void WaitMs(DWORD ms)
{
    Sleep(ms);
}
const BusRestartApi kRealBusRestart = {DisableDevices, EnableDevices, WaitMs};
const BusRestartApi *g_busRestart = &kRealBusRestart;

void SetDoubleClickTime(int pageValue)
{
    SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, static_cast<UINT>(900 - pageValue), nullptr,
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

void SetDoubleClickArea(int pixels)
{
    SystemParametersInfoW(SPI_SETDOUBLECLKWIDTH, static_cast<UINT>(pixels), nullptr,
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    SystemParametersInfoW(SPI_SETDOUBLECLKHEIGHT, static_cast<UINT>(pixels), nullptr,
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}
}  // namespace

void SetBusRestartForTest(const BusRestartApi *api)
{
    g_busRestart = api ? api : &kRealBusRestart;
}

LONG CMyPanel::OnNewInquire(LPARAM, LPARAM lParam2)
{
    NEWCPLINFOA *info = reinterpret_cast<NEWCPLINFOA *>(lParam2);
    std::memset(info, 0, sizeof *info);
    info->dwSize = sizeof *info;
    info->dwFlags = 0;
    info->dwHelpContext = 0;
    info->lData = 0;
    info->hIcon = ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_CORVANE));
    std::strcpy(info->szName, "Touchscreen");
    std::strcpy(info->szInfo, "Touch-Configuration, Tests and Settings");
    info->szHelpFile[0] = 0;
    return 0;
}

LONG CMyPanel::OnDblclk(HWND parent, LPARAM, LPARAM)
{
    PSWelmar sheet(L"Touch Properties", parent);
    AppletState &state = Applet();
    state.currentSheet = &sheet;
    PPSettings &settings = sheet.m_settings;
    PPDisplay &display = sheet.m_display;
    PPIrTouch &irTouch = sheet.m_irTouch;
    PPConfig &config = sheet.m_config;

    settings.m_dcValueLoaded = settings.m_dcValue = -1;
    settings.m_dcAreaLoaded = settings.m_dcArea = -1;
    settings.m_beepLoaded = 5;
    display.m_intensity = 255;
    display.m_contrast = 255;

    // Run as another user than the one logged on (an administrator's
    // credentials over a user's shoulder), the sheet neither reads nor
    // writes the per-user settings: they would be the other account's.
    const std::wstring otherUser = OtherLoggedOnUser();
    settings.m_otherUser = display.m_otherUser = otherUser;
    if (otherUser.empty()) {
        MouseSettings mouse = ReadMouseSettings();
        settings.m_dcValueLoaded = settings.m_dcValue = mouse.doubleClickValue;
        settings.m_dcAreaLoaded = settings.m_dcArea = mouse.doubleClickArea;
    }

    DriverSettings stored;
    stored.intensity = display.m_intensity;
    stored.contrast = display.m_contrast;
    stored.buzzerLength = settings.m_beepLoaded;
    if (!ReadDriverSettings(&stored)) {
        state.currentSheet = nullptr;
        return 0;
    }
    config.m_comPort = config.m_comPortLoaded = stored.comPort;
    display.m_intensity = stored.intensity;
    display.m_contrast = stored.contrast;
    display.m_dimlumeDelay = stored.dimlumeDelay;
    irTouch.m_lineTimeout = stored.lineTimeout;
    irTouch.m_touchMode = stored.touchMode;
    irTouch.m_wideTouchArea = stored.wideTouchArea;
    settings.m_beepLoaded = stored.buzzerLength;

    if (sheet.DoModal() == IDOK) {
        SaveSettings(sheet);
        settings.m_dcValueLoaded = settings.m_dcValue;
        settings.m_dcAreaLoaded = settings.m_dcArea;
    }

    // The pages' current values stay in force after Cancel too.
    DriverWrite(&display.m_intensity, 1, IOCTL_TOUCH_SET_INTENSITY);
    DriverWrite(&display.m_contrast, 1, IOCTL_TOUCH_SET_CONTRAST);
    DriverWrite(&irTouch.m_lineTimeout, 1, IOCTL_TOUCH_SET_IR_LINE_TIMEOUT);
    DriverWrite(&irTouch.m_touchMode, 1, IOCTL_TOUCH_SET_TOUCH_MODE);
    DriverWrite(&irTouch.m_wideTouchArea, 1, IOCTL_TOUCH_SET_WIDE_TOUCH_AREA);

    // Undo double-click changes that were cancelled.
    if (settings.m_dcValue != settings.m_dcValueLoaded)
        SetDoubleClickTime(settings.m_dcValueLoaded);
    if (settings.m_dcArea != settings.m_dcAreaLoaded)
        SetDoubleClickArea(settings.m_dcAreaLoaded);

    state.currentSheet = nullptr;
    return 0;
}

void CMyPanel::SaveSettings(PSWelmar &sheet)
{
    PPConfig &config = sheet.m_config;
    PPSettings &settings = sheet.m_settings;
    DriverWriteLoss loss = WriteDriverSettings(config.m_comPort != config.m_comPortLoaded, config.m_comPort,
                                               sheet.m_display.m_dimlumeDelay);
    settings.m_dcValueLoaded = settings.m_dcValue;
    settings.m_dcAreaLoaded = settings.m_dcArea;
    // One box for whatever the system refused; a port that was not stored
    // needs neither a restart of the bus nor of the computer.
    if (loss.Any())
        ShowMessage(IDS_SETTINGS_NEED_ADMIN, MB_OK | MB_ICONWARNING);
    if (config.m_comPort == config.m_comPortLoaded || loss.comPort)
        return;
    if (IsUserAdmin()) {
        // As for the search: the debug page's reader lets go of the driver
        // first, or Windows puts the restart off.
        bool restarted = false;
        if (sheet.m_debug.EndReaderBefore(kReaderCloseBeforeBusMs)) {
            bool stopped = g_busRestart->disable(kBusHardwareId);
            bool started = g_busRestart->enable(kBusHardwareId);  // also takes back a disable put off
            g_busRestart->wait(300);
            restarted = stopped && started;
        }
        // The port is stored either way; until a restart the driver keeps the
        // old one, and the next save tries again.
        if (restarted)
            config.m_comPortLoaded = config.m_comPort;
        else
            ShowMessage(IDS_RESTART_PUT_OFF, MB_OK | MB_ICONWARNING);
    } else {
        AfxMessageBox(L"Changes only will effect after a restart.\n\nPlease restart you Computer now !",
                      MB_OK | MB_ICONWARNING);
    }
}
