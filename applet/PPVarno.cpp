#include "PPVarno.h"
#include "applet_state.h"

const MessageMapEntry PPVarno::messageEntries[] = {
    MapCommand(IDC_WEB_LINK, STN_CLICKED, Handler<&PPVarno::OnWebClicked>),
    MapCommand(IDC_MAIL_LINK, STN_CLICKED, Handler<&PPVarno::OnMailClicked>),
};
IMPLEMENT_MESSAGE_MAP(PPVarno, CPropertyPage)

void PPVarno::DoDataExchange(CDataExchange &dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_WEB_LINK, m_web);
    DDX_Control(dx, IDC_MAIL_LINK, m_mail);
}

BOOL PPVarno::OnInitDialog()
{
    // The base initialisation runs first, then the active window is brought to the front, and the
    // base result is passed back unchanged.
    BOOL result = CPropertyPage::OnInitDialog();
    ::SetForegroundWindow(::GetActiveWindow());
    return result;
}

BOOL PPVarno::OnSetActive()
{
    const AppletState &state = Applet();
    SetDlgItemText(IDC_FIRMWARE_VERSION, state.firmwareVersionText);
    SetDlgItemText(IDC_TOUCH_TYPE, state.touchTypeName);
    SetDlgItemText(IDC_DRIVER_VERSION, DriverVersionText(state.driverVersionWord));
    return CPropertyPage::OnSetActive();
}

// An empty label (as the templates ship them) opens nothing: the shell
// would be handed an empty file or a bare "mailto://".
void PPVarno::OnWebClicked()
{
    std::wstring address = m_web.GetWindowText();
    if (!address.empty())
        CurrentOpenLink()(m_hWnd, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void PPVarno::OnMailClicked()
{
    std::wstring address = m_mail.GetWindowText();
    if (!address.empty())
        CurrentOpenLink()(m_hWnd, L"open", (L"mailto://" + address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
