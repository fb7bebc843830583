#include "PPDisplay.h"
#include "applet_state.h"
#include "display_values.h"
#include "driver_access.h"
#include "owner_note.h"
#include "program_start.h"

const MessageMapEntry PPDisplay::messageEntries[] = {
    MapCommand(IDC_BRIGHTNESS_50, BN_CLICKED, Handler<&PPDisplay::OnBrightness>),
    MapCommand(IDC_BRIGHTNESS_100, BN_CLICKED, Handler<&PPDisplay::OnBrightness>),
    MapCommand(IDC_SCREENSAVER, BN_CLICKED, Handler<&PPDisplay::OnScreenSaver>),
    MapMessage(WM_PAINT, Handler<&PPDisplay::OnPaint>),
};
IMPLEMENT_MESSAGE_MAP(PPDisplay, CPropertyPage)

void PPDisplay::DoDataExchange(CDataExchange &dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Radio(dx, IDC_BRIGHTNESS_50, m_brightnessChoice);
}

BOOL PPDisplay::OnInitDialog()
{
    BOOL result = CPropertyPage::OnInitDialog();
    m_brightnessChoice = BrightnessChoiceFor(m_intensity);
    UpdateData(false);
    if (!m_otherUser.empty()) {
        ::EnableWindow(GetDlgItem(IDC_SCREENSAVER), FALSE);
        ShowOwnerNote(*this, IDC_SAVER_OWNER_NOTE, IDS_SAVER_OF_OTHER_USER, m_otherUser);
    }
    // The intensity reaches the driver as soon as the page is first shown.
    OnBrightness();
    return result;
}

void PPDisplay::OnBrightness()
{
    UpdateData(true);
    SetModified(false);
    m_intensity = IntensityFor(m_brightnessChoice);
    if (GetPlatformKind() == PLATFORM_UNSUPPORTED) {
        ShowErrorMessage(IDS_WRONG_WINDOWS);
        return;
    }
    if (DriverWrite(&m_intensity, 1, IOCTL_TOUCH_SET_INTENSITY))
        SetModified(true);
}

// The installer runs on its own; a failure to start it is not reported.
// It installs for the sheet's own user, so never for another's session.
void PPDisplay::OnScreenSaver()
{
    if (m_otherUser.empty())
        StartScreenSaverInstaller();
}

void PPDisplay::OnPaint()
{
    CPaintDC dc(this);
    ::EnableWindow(::GetDlgItem(GetSheetWindow(), IDHELP), TRUE);
    Applet().helpContextId = IDD;
}
