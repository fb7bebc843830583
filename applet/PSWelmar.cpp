/*
 * Builds the touch property sheet, chooses its pages from what the driver answers, and handles
 * Apply and Help. The constructor loads the sheet's icon and picks the pages. OnInitDialog puts
 * that icon on the window, and the destructor frees it. Apply validates the active page, lets the
 * current panel save the whole sheet, then clears the pages' modified flags.
 */
#include "PSWelmar.h"
#include "applet_state.h"
#include "driver_access.h"
#include "my_panel.h"

namespace {
HelpFn g_help = nullptr;
}

void SetHelpForTest(HelpFn help)
{
    g_help = help;
}

const MessageMapEntry PSWelmar::messageEntries[] = {
    MapCommand(ID_APPLY_NOW, BN_CLICKED, Handler<&PSWelmar::OnApplyNow>),
    MapCommand(ID_HELP, BN_CLICKED, Handler<&PSWelmar::OnHelp>),
};
IMPLEMENT_MESSAGE_MAP(PSWelmar, CPropertySheet)

PSWelmar::PSWelmar(const std::wstring &caption, HWND parent) : CPropertySheet(caption, parent)
{
    m_icon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_CORVANE), IMAGE_ICON, 0, 0,
                                             LR_DEFAULTSIZE));
    ChoosePages();
}

PSWelmar::~PSWelmar()
{
    if (m_icon)
        ::DestroyIcon(m_icon);
}

void PSWelmar::ChoosePages()
{
    AppletState &state = Applet();
    bool driverAnswers = false;
    // On any platform but NT no driver request is made, so the sheet offers only the configuration
    // and info pages.
    if (GetPlatformKind() != PLATFORM_NT) {
        ShowErrorMessage(IDS_WRONG_WINDOWS);
    } else {
        DriverRead(state.firmwareInfo, 2, IOCTL_TOUCH_GET_FIRMWARE_INFO);  // result not checked
        DWORD version = 0;
        // Only a driver that answers the version request gets the settings, touch-type and display
        // pages, and its version word is kept for the info page.
        if (DriverRead(&version, sizeof version, IOCTL_TOUCH_GET_DRIVER_VERSION)) {
            state.driverVersionWord = version;
            driverAnswers = true;
        }
    }
    if (driverAnswers) {
        state.firmwareVersionText = MakeFirmwareVersionText(state.firmwareInfo[1]);
        AddPage(&m_settings);
        BYTE type = TouchTypeOf(state);
        state.touchTypeName = TouchTypeNameOf(type);
        switch (TypePageOf(type)) {
        case TypePage::Resistive:
            AddPage(&m_resTouch);
            break;
        case TypePage::Infrared:
            AddPage(&m_irTouch);
            break;
        case TypePage::None:
            break;
        }
        AddPage(&m_display);
    }
    AddPage(&m_config);
    AddPage(&m_varno);
    // GetKeyState sets the high bit, making the value negative, while Control is held as the sheet
    // is built.
    if (::GetKeyState(VK_CONTROL) < 0)
        m_config.ServiceMode = 1;
}

BOOL PSWelmar::OnInitDialog()
{
    BOOL result = CPropertySheet::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    return result;
}

void PSWelmar::OnApplyNow()
{
    CPropertyPage *active = GetActivePage();
    // An invalid field keeps its page and saves nothing.
    if (active && !active->UpdateData(true))
        return;
    CMyPanel *panel = static_cast<CMyPanel *>(CControlPanel::Current());
    if (panel)
        panel->SaveSettings(*this);
    // The sheet has more than three pages only when the driver answered (four or five pages
    // against two), so the touch and display flags are cleared only then.
    if (GetPageCount() > 3) {
        m_irTouch.SetModified(false);
        m_resTouch.SetModified(false);
        m_display.SetModified(false);
    }
    m_settings.SetModified(false);
    m_config.SetModified(false);
}

void PSWelmar::OnHelp()
{
    CWinApp *app = AfxGetApp();
    std::wstring file = app ? app->m_helpFilePath : std::wstring();
    // When a test hook is set it receives the help file and context instead of WinHelp being
    // called.
    if (g_help)
        g_help(file, Applet().helpContextId);
    else if (app)
        app->WinHelp(Applet().helpContextId);
}
