#include "PPConfig.h"
#include <string>
#include "PSWelmar.h"
#include "applet_state.h"
#include "detect.h"
#include "devices.h"
#include "driver_access.h"
#include "elevated_sheet.h"

namespace {
// The root-enumerated bus device that carries the touch device.
const char kBusHardwareId[] = "root\\Olbrec";

// Windows refuses or defers removing a device that still has open handles,
// and the debug page's reader, which keeps running on the other pages,
// holds one. True when it has let go.
bool EndDebugReader()
{
    PSWelmar *sheet = Applet().currentSheet;
    return !sheet || sheet->m_debug.EndReaderBefore(kReaderCloseBeforeBusMs);
}

// Stops the bus device now, so that the driver lets go of its port. Where it
// cannot (the reader still holds the driver, or Windows puts the change off
// to the next restart) nothing changes and the user is told why.
bool StopBusNow()
{
    if (!EndDebugReader()) {
        AfxMessageBox(IDS_DRIVER_IN_USE, MB_OK);
        return false;
    }
    if (DisableDevices(kBusHardwareId))
        return true;
    // A disable that waits for the restart would switch touch off then.
    bool enabled = EnableDevices(kBusHardwareId);
    AfxMessageBox(IDS_DRIVER_NOT_STOPPED, MB_OK);
    if (!enabled)
        AfxMessageBox(IDS_DRIVER_NOT_STARTED, MB_OK);
    return false;
}
}

const MessageMapEntry PPConfig::messageEntries[] = {
    MapCommand(IDC_COM_PORT, EN_CHANGE, Handler<&PPConfig::OnComPortChange>),
    MapCommand(IDC_FIND, BN_CLICKED, Handler<&PPConfig::OnFind>),
    MapCommand(IDC_DISABLE_DRIVER, BN_CLICKED, Handler<&PPConfig::OnDisableDriver>),
    MapCommand(IDC_ENABLE_DRIVER, BN_CLICKED, Handler<&PPConfig::OnEnableDriver>),
    MapCommand(IDC_CHANGE_SETTINGS, BN_CLICKED, Handler<&PPConfig::OnChangeSettings>),
    MapMessage(WM_PAINT, Handler<&PPConfig::OnPaint>),
};
IMPLEMENT_MESSAGE_MAP(PPConfig, CPropertyPage)

void PPConfig::DoDataExchange(CDataExchange &dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_FIND, m_find);
    DDX_Control(dx, IDC_COM_PORT, m_comEdit);
    bool wasTransferring = m_transferring;
    m_transferring = !dx.m_bSaveAndValidate;
    DDX_Text(dx, IDC_COM_PORT, m_comPort);
    m_transferring = wasTransferring;
}

BOOL PPConfig::OnSetActive()
{
    BOOL result = CPropertyPage::OnSetActive();
    if (::GetKeyState(VK_CONTROL) < 0)
        ServiceMode = 1;
    bool admin = IsUserAdmin();
    bool service = ServiceMode && admin;
    Show(IDC_TEST_TOUCH_GROUP, service);
    Show(IDC_DISABLE_DRIVER, service);
    Show(IDC_ENABLE_DRIVER, service);
    Show(IDC_FIND_NOTE, admin);
    Show(IDC_FIND, admin);
    ::EnableWindow(GetDlgItem(IDC_COM_PORT), admin);
    // Where UAC holds back what an administrator could do here, the shield
    // button opens the sheet again with those rights.
    bool offerElevation = !admin && AppletElevation() == Elevation::Limited;
    ::SendMessageW(GetDlgItem(IDC_CHANGE_SETTINGS), BCM_SETSHIELD, 0, TRUE);
    Show(IDC_CHANGE_SETTINGS, offerElevation);
    return result;
}

void PPConfig::Show(UINT id, bool visible) { ::ShowWindow(GetDlgItem(id), visible ? SW_SHOW : SW_HIDE); }

void PPConfig::OnComPortChange()
{
    if (!m_transferring)
        SetModified(true);
}

void PPConfig::OnFind()
{
    // With the driver on its port the search cannot open it and would store
    // 0 over a port that works.
    if (!StopBusNow())
        return;
    SearchOutcome outcome = SearchPorts(kEveryPort);
    bool found = outcome == SearchOutcome::Found;
    if (found) {
        m_comPort = LOBYTE(DetectedPort);
        m_transferring = true;
        SetDlgItemText(IDC_COM_PORT, std::to_wstring(m_comPort));
        m_transferring = false;
    }
    if (!EnableDevices(kBusHardwareId))
        AfxMessageBox(IDS_DRIVER_NOT_STARTED, MB_OK);
    if (found) {
        AfxMessageBox(IDS_FRAME_FOUND, MB_OK);
        // Ends the sheet as if cancelled; the search has stored the port.
        ::SendMessageW(GetSheetWindow(), WM_CLOSE, 0, 0);
    } else {
        // Nothing was searched for good, so "no frame" would not be true.
        AfxMessageBox(outcome == SearchOutcome::NotRun ? IDS_SEARCH_NOT_RUN : IDS_NO_FRAME, MB_OK);
    }
}

void PPConfig::OnDisableDriver() { StopBusNow(); }

void PPConfig::OnEnableDriver() { EnableDevices(kBusHardwareId); }

void PPConfig::OnChangeSettings()
{
    HWND sheet = GetSheetWindow();
    DWORD error = OpenElevatedSheet(sheet);
    if (error == 0)
        ::SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);  // the elevated sheet takes over
    else if (error != ERROR_CANCELLED)  // the user's own no needs no message
        ShowStartFailure(error);
}

void PPConfig::OnPaint()
{
    CPaintDC dc(this);
    ::EnableWindow(::GetDlgItem(GetSheetWindow(), IDHELP), TRUE);
    Applet().helpContextId = IDD;
}
