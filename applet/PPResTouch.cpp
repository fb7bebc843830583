#include "PPResTouch.h"
#include <commctrl.h>
#include "applet_state.h"
#include "driver_access.h"
#include "program_start.h"
#include "records.h"

const MessageMapEntry PPResTouch::messageEntries[] = {
    MapCommand(IDC_CALIBRATE, BN_CLICKED, Handler<&PPResTouch::OnCalibrate>),
    MapMessage(WM_PAINT, Handler<&PPResTouch::OnPaint>),
};
IMPLEMENT_MESSAGE_MAP(PPResTouch, CPropertyPage)

// The calibration program asks for an administrator: the button says so
// with the shield, as Windows' own buttons that elevate do.
BOOL PPResTouch::OnInitDialog()
{
    BOOL result = CPropertyPage::OnInitDialog();
    SendDlgItemMessageW(GetSafeHwnd(), IDC_CALIBRATE, BCM_SETSHIELD, 0, TRUE);
    return result;
}

// Infrared frames need no calibration; the program runs on its own. A user
// who refused the elevation knows why nothing started.
void PPResTouch::OnCalibrate()
{
    if (IsInfraredType(TouchTypeOf(Applet()))) {
        ShowErrorMessage(IDS_ONLY_RESISTIVE);
        return;
    }
    if (StartCalibrationProgram(GetSafeHwnd()) == StartResult::Failed)
        ShowErrorMessage(IDS_NO_CALIBRATION);
}

void PPResTouch::OnPaint()
{
    CPaintDC dc(this);
    ::EnableWindow(::GetDlgItem(GetSheetWindow(), IDHELP), TRUE);
    Applet().helpContextId = IDD;
}
