/*
 * Runs the touch settings page: two sliders that change the system double-click time and area, a
 * buzzer-length slider with its edit box kept in 0..250, an owner-drawn test field for trying
 * double-clicks, and the firmware, touch type and driver version shown from the applet state. The
 * double-click values go to Windows as soon as a slider moves. In this file the buzzer length
 * reaches the driver only through the test button. A double-click on the debug control adds the
 * debug page to the current sheet.
 */
#include "PPSettings.h"
#include "PSWelmar.h"
#include "applet_state.h"
#include "driver_access.h"
#include "settings_logic.h"
#include "owner_note.h"

const MessageMapEntry PPSettings::messageEntries[] = {
    MapMessage(WM_HSCROLL, Handler<&PPSettings::OnHScroll>),
    MapMessage(WM_DRAWITEM, Handler<&PPSettings::OnDrawItem>),
    MapCommand(IDC_DCTEST, BN_DOUBLECLICKED, Handler<&PPSettings::OnTestFieldDoubleClick>),
    MapCommand(IDC_BEEP_TEST, BN_CLICKED, Handler<&PPSettings::OnBeepTest>),
    MapCommand(IDC_DEBUG_OPEN, BN_DOUBLECLICKED, Handler<&PPSettings::OnDebugDoubleClick>),
    MapMessage(WM_PAINT, Handler<&PPSettings::OnPaint>),
};
IMPLEMENT_MESSAGE_MAP(PPSettings, CPropertyPage)

void PPSettings::DoDataExchange(CDataExchange &dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_DCAREA, m_area);
    DDX_Control(dx, IDC_DCSPEED, m_speed);
    DDX_Control(dx, IDC_BEEP, m_beepSlider);
    DDX_Text(dx, IDC_BEEP_VALUE, m_beep);
    // Validation on save rejects a beep length outside 0..250, the same range the slider uses.
    DDV_MinMaxByte(dx, m_beep, 0, 250);
}

BOOL PPSettings::OnInitDialog()
{
    BOOL result = CPropertyPage::OnInitDialog();
    // -1 marks a value that is not available: the slider is disabled and gets neither a range nor
    // a position.
    if (m_dcValue == -1) {
        m_speed.EnableWindow(FALSE);
    } else {
        m_speed.SetRange(0, 800, TRUE);
        m_speed.SetPos(m_dcValue);
    }
    if (m_dcArea == -1) {
        m_area.EnableWindow(FALSE);
    } else {
        m_area.SetRange(0, 40, TRUE);
        // The slider holds half the area, so 0..40 covers areas 0..80. An area of 7 shows at 3 and
        // is written back as 6 on the next move.
        m_area.SetPos(m_dcArea / 2);
    }
    if (!m_otherUser.empty())
        ShowOwnerNote(*this, IDC_MOUSE_OWNER_NOTE, IDS_MOUSE_OF_OTHER_USER, m_otherUser);
    m_beepSlider.SetRange(0, 250, TRUE);
    m_beep = m_beepLoaded;
    m_beepSlider.SetPos(m_beep);
    SetDlgItemText(IDC_BEEP_VALUE, std::to_wstring(m_beep));

    const AppletState &state = Applet();
    SetDlgItemText(IDC_FIRMWARE_VERSION, state.firmwareVersionText);
    SetDlgItemText(IDC_TOUCH_TYPE, state.touchTypeName);
    SetDlgItemText(IDC_DRIVER_VERSION, DriverVersionText(state.driverVersionWord));
    UpdateData(false);
    return result;
}

LRESULT PPSettings::OnHScroll(WPARAM, LPARAM lParam)
{
    HWND slider = reinterpret_cast<HWND>(lParam);
    // The sender is identified by window handle. A null lParam, as a standard scroll bar sends,
    // matches none of the branches.
    if (slider && slider == m_speed.m_hWnd) {
        // Each move takes effect at once: it is written to the user profile and the change is
        // broadcast, before the sheet's OK.
        m_dcValue = m_speed.GetPos();
        ::SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, static_cast<UINT>(DoubleClickTimeOf(m_dcValue)), nullptr,
                                SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    } else if (slider && slider == m_area.m_hWnd) {
        // Width and height get the same value. The test field is redrawn because its square is
        // sized from m_dcArea.
        m_dcArea = 2 * m_area.GetPos();
        ::SystemParametersInfoW(SPI_SETDOUBLECLKWIDTH, static_cast<UINT>(m_dcArea), nullptr,
                                SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        ::SystemParametersInfoW(SPI_SETDOUBLECLKHEIGHT, static_cast<UINT>(m_dcArea), nullptr,
                                SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        ::InvalidateRect(GetDlgItem(IDC_DCTEST), nullptr, TRUE);
    } else if (slider && slider == m_beepSlider.m_hWnd) {
        m_beep = static_cast<BYTE>(m_beepSlider.GetPos());
        SetDlgItemText(IDC_BEEP_VALUE, std::to_wstring(m_beep));
    }
    // Any horizontal scroll marks the page modified, even one that no branch matched.
    SetModified(true);
    return Default();
}

LRESULT PPSettings::OnDrawItem(WPARAM wParam, LPARAM lParam)
{
    const DRAWITEMSTRUCT *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
    if (wParam == IDC_DCTEST)
        DrawTestField(*item);
    return Default();
}

void PPSettings::DrawTestField(const DRAWITEMSTRUCT &item)
{
    // Only full redraws paint; focus and selection changes leave the field as it is.
    if (item.itemAction != ODA_DRAWENTIRE)
        return;
    RECT square = TestSquare(item.rcItem, m_dcArea);
    // Yellow after an odd number of double-clicks, button face otherwise. The brush and pen are
    // made for each paint and deleted after the old objects are selected back.
    HBRUSH brush = ::CreateSolidBrush(m_testFieldState == 1 ? kTestFieldYellow : ::GetSysColor(COLOR_BTNFACE));
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = ::SelectObject(item.hDC, brush);
    HGDIOBJ oldPen = ::SelectObject(item.hDC, pen);
    ::RoundRect(item.hDC, square.left, square.top, square.right, square.bottom, 5, 5);
    ::SelectObject(item.hDC, oldBrush);
    ::SelectObject(item.hDC, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

void PPSettings::OnTestFieldDoubleClick()
{
    m_testFieldState = m_testFieldState ? 0 : 1;
    ::InvalidateRect(GetDlgItem(IDC_DCTEST), nullptr, TRUE);
}

void PPSettings::OnBeepTest()
{
    // Sends the current slider value, already within 0..250, as one byte.
    DriverWrite(&m_beep, 1, IOCTL_TOUCH_SET_BUZZER_LENGTH);
}

void PPSettings::OnDebugDoubleClick()
{
    PSWelmar *sheet = Applet().currentSheet;
    // A sheet of four pages has room twice; the one debug page object must
    // not be added a second time.
    if (sheet && sheet->GetPageCount() < 6 && sheet->GetPageIndex(&sheet->m_debug) < 0)
        sheet->AddPage(&sheet->m_debug);
}

void PPSettings::OnPaint()
{
    CPaintDC dc(this);
    ::EnableWindow(::GetDlgItem(GetSheetWindow(), IDHELP), TRUE);
    Applet().helpContextId = IDD;
}
