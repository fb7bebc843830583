#include "PPIrTouch.h"
#include "applet_state.h"
#include "driver_access.h"
#include "ir_results.h"
#include "ir_settings.h"
#include "records.h"

namespace {
// Line-timeout buttons in the order of LineTimeoutButton.
const UINT kTimeoutButtons[LINE_TIMEOUT_BUTTONS] = {IDC_TIMEOUT_MIN, IDC_TIMEOUT_DEFAULT, IDC_TIMEOUT_MID,
                                                    IDC_TIMEOUT_MAX, IDC_TIMEOUT_OFF};

const IrTestDriver kDriver = {DriverWrite, DriverRead, WaitForTestResult};

// Touch mode and touchdown area exist only on drivers above 0x0200.
bool NewerDriver()
{
    if (DriverSupportsAdjustments(QueryDriverVersion()))
        return true;
    ShowErrorMessage(IDS_OLD_DRIVER);
    return false;
}
}  // namespace

const MessageMapEntry PPIrTouch::messageEntries[] = {
    MapCommand(IDC_LINE_TEST, BN_CLICKED, Handler<&PPIrTouch::OnLineTest>),
    MapCommand(IDC_ANALOG_TEST, BN_DOUBLECLICKED, Handler<&PPIrTouch::OnAnalogTest>),
    MapCommand(IDC_MODE_DYNAMIC, BN_CLICKED, Handler<&PPIrTouch::OnTouchMode>),
    MapCommand(IDC_MODE_STATIC, BN_CLICKED, Handler<&PPIrTouch::OnTouchMode>),
    MapCommand(IDC_MODE_BROWSER, BN_CLICKED, Handler<&PPIrTouch::OnTouchMode>),
    MapCommand(IDC_AREA_NORMAL, BN_CLICKED, Handler<&PPIrTouch::OnTouchdown>),
    MapCommand(IDC_AREA_BIG, BN_CLICKED, Handler<&PPIrTouch::OnTouchdown>),
    MapCommand(IDC_TIMEOUT_MIN, BN_CLICKED, Handler<&PPIrTouch::OnLineTimeout>),
    MapCommand(IDC_TIMEOUT_DEFAULT, BN_CLICKED, Handler<&PPIrTouch::OnLineTimeout>),
    MapCommand(IDC_TIMEOUT_MID, BN_CLICKED, Handler<&PPIrTouch::OnLineTimeout>),
    MapCommand(IDC_TIMEOUT_MAX, BN_CLICKED, Handler<&PPIrTouch::OnLineTimeout>),
    MapCommand(IDC_TIMEOUT_OFF, BN_CLICKED, Handler<&PPIrTouch::OnLineTimeout>),
    MapMessage(WM_PAINT, Handler<&PPIrTouch::OnPaint>),
};
IMPLEMENT_MESSAGE_MAP(PPIrTouch, CPropertyPage)

// The radio groups come before the line timeout: a stored timeout that fails
// its range still lets the touch mode and touchdown area through.
void PPIrTouch::DoDataExchange(CDataExchange &dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Radio(dx, IDC_MODE_DYNAMIC, m_touchModeChoice);
    DDX_Radio(dx, IDC_AREA_NORMAL, m_touchdownChoice);
    DDX_Control(dx, IDC_TEST_RESULTS, m_results);
    DDX_Text(dx, IDC_LINE_TIMEOUT_VALUE, m_lineTimeout);
    DDV_MinMaxByte(dx, m_lineTimeout, 1, 255);
}

BOOL PPIrTouch::OnInitDialog()
{
    BOOL result = CPropertyPage::OnInitDialog();
    m_font = static_cast<HFONT>(::GetStockObject(OEM_FIXED_FONT));
    m_results.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);

    ::CheckDlgButton(m_hWnd, kTimeoutButtons[LineTimeoutButtonFor(m_lineTimeout)], BST_CHECKED);
    SetDlgItemText(IDC_LINE_TIMEOUT_VALUE, std::to_wstring(m_lineTimeout));
    ::ShowWindow(GetDlgItem(IDC_LINE_TIMEOUT_VALUE), SW_HIDE);

    m_touchModeChoice = TouchModeChoiceFor(m_touchMode);
    m_touchdownChoice = TouchdownChoiceFor(m_wideTouchArea);
    UpdateData(false);

    // Both settings reach the driver as soon as the page is first shown.
    OnTouchMode();
    OnTouchdown();
    return result;
}

void PPIrTouch::OnLineTimeout(UINT id)
{
    for (int b = 0; b < LINE_TIMEOUT_BUTTONS; ++b) {
        if (kTimeoutButtons[b] == id)
            m_lineTimeout = LineTimeoutByte(static_cast<LineTimeoutButton>(b));
    }
    SetDlgItemText(IDC_LINE_TIMEOUT_VALUE, std::to_wstring(m_lineTimeout));
    UpdateData(true);
    SetModified(false);
    if (DriverWrite(&m_lineTimeout, 1, IOCTL_TOUCH_SET_IR_LINE_TIMEOUT))
        SetModified(true);
}

void PPIrTouch::OnTouchMode()
{
    if (!NewerDriver())
        return;
    UpdateData(true);
    m_touchMode = TouchModeByte(m_touchModeChoice);
    if (DriverWrite(&m_touchMode, 1, IOCTL_TOUCH_SET_TOUCH_MODE))
        SetModified(true);
}

void PPIrTouch::OnTouchdown()
{
    if (!NewerDriver())
        return;
    UpdateData(true);
    m_wideTouchArea = WideTouchAreaByte(m_touchdownChoice);
    if (DriverWrite(&m_wideTouchArea, 1, IOCTL_TOUCH_SET_WIDE_TOUCH_AREA))
        SetModified(true);
}

void PPIrTouch::OnLineTest() { RunTest(IR_LINE_TEST); }

void PPIrTouch::OnAnalogTest() { RunTest(IR_ANALOG_TEST); }

// Blocks the page for the test's wait, as the frame needs about three seconds.
void PPIrTouch::RunTest(IrTestKind kind)
{
    BYTE result[TEST_RESULT_SIZE];
    m_results.ResetContent();
    PlatformKind platform = GetPlatformKind();
    IrTestOutcome outcome = RunIrTest(kind, platform, kDriver, result);
    if (outcome == IR_TEST_READ_FAILED && kind == IR_ANALOG_TEST)
        ShowErrorMessage(IDS_TEST_TIMEOUT);
    if (outcome != IR_TEST_DONE)
        return;

    std::vector<std::wstring> lines = kind == IR_LINE_TEST ? LineTestLines(result) : AnalogTestLines(result);
    for (const std::wstring &line : lines)
        m_results.AddString(line);
    m_results.SetCurSel(0);
    // A fault-free light-barrier test only shows its one line; every other
    // list opens for reading.
    if (kind == IR_ANALOG_TEST || !AllLinesOk(result)) {
        m_results.SendMessage(CB_SHOWDROPDOWN, TRUE);
        m_results.SetFocus();
    }
    // The tests leave the frame in a mode of their own; dynamic mode gives it back.
    if (platform == PLATFORM_NT) {
        BYTE mode = TOUCH_MODE_AFTER_TEST;
        DriverWrite(&mode, 1, IOCTL_TOUCH_SET_TOUCH_MODE);
    }
}

void PPIrTouch::OnPaint()
{
    CPaintDC dc(this);
    ::EnableWindow(::GetDlgItem(GetSheetWindow(), IDHELP), TRUE);
    Applet().helpContextId = IDD;
}
