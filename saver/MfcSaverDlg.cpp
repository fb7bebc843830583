/*
 * Runs the saver's configuration dialog: it binds the eight controls, fills them from the current
 * saver window's settings when data flows in, and writes them back and saves when it flows out.
 * The settings live on that window, reached through CScreenSaverWnd::Current and a cast to
 * SaverSettings. Which controls are enabled follows the two check boxes.
 */
#include "MfcSaverDlg.h"

#include "ScreenSaverWnd.h"
#include "config_rules.h"
#include "dimlume_ids.h"
#include "saver_settings.h"

namespace {

int Checked(const CButton &box) { return box.GetCheck() == BST_CHECKED ? 1 : 0; }

std::string Narrow(const std::wstring &text)
{
    // With -1 the length counts the terminating null, so an empty text gives 1 and an empty
    // string.
    int length = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &narrow[0], length, nullptr, nullptr);
    // Drops the terminating null that was written; "15" gives length 3 and a two-character string.
    narrow.resize(static_cast<size_t>(length - 1));
    return narrow;
}

void ShowTime(CDateTimeCtrl &picker, const std::string &text)
{
    SYSTEMTIME time = {};
    if (ParseTimeOfDay(text, &time))
        picker.SetTime(GDT_VALID, &time);
    else
        picker.SetTime(GDT_NONE, &time);  // refused: the picker keeps its present time
}

}  // namespace

// Only the two boxes that govern enabling react to clicks; the other controls are read at save
// time.
const MessageMapEntry CMfcSaverDlg::messageEntries[] = {
    MapCommand(IDC_SWITCH_OFF, BN_CLICKED, Handler<&CMfcSaverDlg::OnSwitchOffClicked>),
    MapCommand(IDC_ONLY_BETWEEN, BN_CLICKED, Handler<&CMfcSaverDlg::OnOnlyBetweenClicked>),
};
IMPLEMENT_MESSAGE_MAP(CMfcSaverDlg, CScreenSaverDlg)

BOOL CMfcSaverDlg::OnInitDialog()
{
    CScreenSaverDlg::OnInitDialog();
    // Both pickers show 24-hour hours and minutes, the text that is later stored from them.
    m_pickStart.SetFormat(L"HH:mm");
    m_pickEnd.SetFormat(L"HH:mm");
    UpdateData(false);
    return TRUE;
}

void CMfcSaverDlg::DoDataExchange(CDataExchange &dx)
{
    CScreenSaverDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_MINUTES, m_editMinutes);
    DDX_Control(dx, IDC_SWITCH_OFF, m_checkSwitchOff);
    DDX_Control(dx, IDC_ONLY_BETWEEN, m_checkOnlyBetween);
    DDX_Control(dx, IDC_START_TIME, m_pickStart);
    DDX_Control(dx, IDC_END_TIME, m_pickEnd);
    DDX_Control(dx, IDC_DISPLAY_OFF, m_checkDisplayOff);
    DDX_Control(dx, IDC_ACTIVATION_STOPS, m_checkActivationStops);
    DDX_Control(dx, IDC_MOUSE_MOVE_STOPS, m_checkMouseMoveStops);

    CScreenSaverWnd *saver = CScreenSaverWnd::Current();
    SaverSettings *settings = dynamic_cast<SaverSettings *>(saver);
    if (!settings)
        return;

    if (!dx.m_bSaveAndValidate) {
        // Reloads the stored settings each time the controls are filled, so unsaved edits are
        // replaced.
        saver->ReadSettings();
        m_checkDisplayOff.SetCheck(settings->m_bDisplayOff ? BST_CHECKED : BST_UNCHECKED);
        m_checkSwitchOff.SetCheck(settings->m_bSwitchOff ? BST_CHECKED : BST_UNCHECKED);
        m_checkActivationStops.SetCheck(settings->m_bActivationStops ? BST_CHECKED : BST_UNCHECKED);
        m_checkMouseMoveStops.SetCheck(settings->m_bMouseMoveStops ? BST_CHECKED : BST_UNCHECKED);
        m_editMinutes.SetWindowText(
            std::to_wstring(static_cast<unsigned>(settings->m_nSwitchOffMinutes)));
        m_checkOnlyBetween.SetCheck(settings->m_bOnlyBetween ? BST_CHECKED : BST_UNCHECKED);
        ShowTime(m_pickStart, settings->m_strStartTime);
        ShowTime(m_pickEnd, settings->m_strEndTime);
        // Enabling follows the check states just set, so it must come after them.
        ApplyEnabling();
        return;
    }

    // Disabled controls are read and stored like enabled ones.
    settings->m_bSwitchOff = Checked(m_checkSwitchOff);
    settings->m_bDisplayOff = Checked(m_checkDisplayOff);
    settings->m_bActivationStops = Checked(m_checkActivationStops);
    settings->m_bMouseMoveStops = Checked(m_checkMouseMoveStops);
    // The edit text is narrowed to the ANSI code page before ParseSettingNumber reads it.
    settings->m_nSwitchOffMinutes = ParseSettingNumber(Narrow(m_editMinutes.GetWindowText()).c_str());
    settings->m_bOnlyBetween = Checked(m_checkOnlyBetween);
    // The picker's displayed text, not its SYSTEMTIME, is what gets stored.
    settings->m_strStartTime = StoredTimeText(m_pickStart.GetWindowText());
    settings->m_strEndTime = StoredTimeText(m_pickEnd.GetWindowText());
    saver->WriteSettings();
}

void CMfcSaverDlg::ApplyEnabling()
{
    ConfigEnabling enabling = EnablingFor(Checked(m_checkSwitchOff), Checked(m_checkOnlyBetween));
    m_editMinutes.EnableWindow(enabling.minutes);
    m_checkOnlyBetween.EnableWindow(enabling.onlyBetween);
    m_checkDisplayOff.EnableWindow(enabling.displayOff);
    m_pickStart.EnableWindow(enabling.pickers);
    m_pickEnd.EnableWindow(enabling.pickers);
}

void CMfcSaverDlg::OnSwitchOffClicked()
{
    ApplyEnabling();
}

// Enables the pickers from this box alone, unlike ApplyEnabling, which also weighs the switch-off
// box.
void CMfcSaverDlg::OnOnlyBetweenClicked()
{
    bool checked = Checked(m_checkOnlyBetween) != 0;
    m_pickStart.EnableWindow(checked);
    m_pickEnd.EnableWindow(checked);
}
