#include "PPResTouch.h"
#include "applet_state.h"
#include "driver_access.h"
#include "program_start.h"
#include "records.h"

const MessageMapEntry PPResTouch::messageEntries[] = {
    MapCommand(IDC_CALIBRATE, BN_CLICKED, Handler<&PPResTouch::OnCalibrate>),
    MapMessage(WM_PAINT, Handler<&PPResTouch::OnPaint>),
};
IMPLEMENT_MESSAGE_MAP(PPResTouch, CPropertyPage)

// Infrared frames need no calibration; the program runs on its own.
void PPResTouch::OnCalibrate()
{
    if (IsInfraredType(TouchTypeOf(Applet()))) {
        ShowErrorMessage(IDS_ONLY_RESISTIVE);
        return;
    }
    if (!StartCalibrationProgram())
        ShowErrorMessage(IDS_NO_CALIBRATION);
}

void PPResTouch::OnPaint()
{
    CPaintDC dc(this);
    ::EnableWindow(::GetDlgItem(GetSheetWindow(), IDHELP), TRUE);
    Applet().helpContextId = IDD;
}
