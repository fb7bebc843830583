#include "PPDebug.h"
#include "applet_state.h"
#include "debug_events.h"
#include "driver_access.h"
#include "kept_readers.h"
#include "records.h"

namespace {

const int kTabStops[] = {7, 25, 31, 49, 55, 75};

constexpr UINT_PTR kShowTimer = 1;
// How long closing the page, and Start, let a stopped reader end: long
// enough for a driver that ends a cancelled request at once, short enough
// that neither waits noticeably on one that never does. Start has the time
// since Stop as well.
constexpr DWORD kReaderEndMs = 50;
constexpr DWORD kRestartWaitMs = 20;

} // namespace

const MessageMapEntry PPDebug::messageEntries[] = {
    MapCommand(IDC_DEBUG_START, BN_CLICKED, Handler<&PPDebug::OnStart>),
    MapCommand(IDC_DEBUG_RESET, BN_CLICKED, Handler<&PPDebug::OnResetButton>),
    MapCommand(IDC_DEBUG_STOP, BN_CLICKED, Handler<&PPDebug::OnStop>),
    MapCommand(IDC_SEND_COMMAND, BN_CLICKED, Handler<&PPDebug::OnSendMessage>),
    MapCommand(IDC_OVERRUN, BN_CLICKED, Handler<&PPDebug::OnOverrunClicked>),
    MapMessage(WM_PAINT, Handler<&PPDebug::OnPaint>),
    MapMessage(WM_DESTROY, Handler<&PPDebug::OnDestroy>),
    MapMessage(WM_DEBUG_LINES, Handler<&PPDebug::OnLinesReady>),
    MapMessage(WM_TIMER, Handler<&PPDebug::OnTimer>),
};
IMPLEMENT_MESSAGE_MAP(PPDebug, CPropertyPage)

PPDebug::~PPDebug()
{
    if (m_run)
        KeepReaderUntilEnded(m_run);
}

void PPDebug::DoDataExchange(CDataExchange &dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_OVERRUN, m_overrun);
    DDX_Control(dx, IDC_COMMAND, m_command);
    DDX_Control(dx, IDC_EXIT_BEEP, m_exitBeep);
    DDX_Control(dx, IDC_DEBUG_STOP, m_stop);
    DDX_Control(dx, IDC_DEBUG_START, m_start);
    DDX_Control(dx, IDC_EVENTS, m_list);
}

BOOL PPDebug::OnInitDialog()
{
    BOOL result = CPropertyPage::OnInitDialog();
    m_list.SendMessage(LB_SETTABSTOPS, sizeof kTabStops / sizeof kTabStops[0],
                       reinterpret_cast<LPARAM>(kTabStops));
    m_stop.EnableWindow(FALSE);
    m_commandFont = static_cast<HFONT>(::GetStockObject(OEM_FIXED_FONT));
    m_command.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_commandFont), TRUE);
    return result;
}

void PPDebug::OnReset()
{
    if (m_list.m_hWnd)
        m_list.ResetContent();
}

void PPDebug::OnStart()
{
    // A reader told to stop may still be ending its last request (which
    // Stop cancelled); it runs on with its own run flag, so the new one
    // never brings it back.
    EndReader(kRestartWaitMs);
    ReaderRun *run = new ReaderRun;
    run->block.list = &m_list;
    run->block.overrun = &m_overrun;
    run->block.listWindow = m_list.m_hWnd;
    run->block.page = m_hWnd;
    run->block.exitBeep = m_exitBeep.GetCheck() == BST_CHECKED ? 1 : 0;
    run->block.run = 1;
    if (!run->Start(THREAD_PRIORITY_HIGHEST)) {
        run->Detach();
        return;
    }
    m_run = run;
    m_start.EnableWindow(FALSE);
    m_exitBeep.EnableWindow(FALSE);
    m_stop.EnableWindow(TRUE);
}

void PPDebug::OnLinesReady()
{
    DWORD since = ::GetTickCount() - m_shownAt;
    DWORD pause = ShowPause(m_lastBatch);
    if (since >= pause) {
        ShowLines();
    } else if (!m_showPending) {
        m_showPending = ::SetTimer(m_hWnd, kShowTimer, pause - since, nullptr) != 0;
        if (!m_showPending)
            ShowLines();
    }
}

void PPDebug::OnTimer(UINT id)
{
    if (id != kShowTimer) {
        Default();
        return;
    }
    ShowLines();
}

void PPDebug::ShowLines()
{
    if (m_showPending) {
        ::KillTimer(m_hWnd, kShowTimer);
        m_showPending = false;
    }
    // The pause counts from when this batch was taken, not from when the
    // list was drawn: the lines that come while it draws wait no longer.
    m_shownAt = ::GetTickCount();
    if (!m_run)
        return;
    bool gaveUp = false;
    m_lastBatch = ShowQueuedLines(&m_run->block, &gaveUp);
    if (gaveUp)
        ShowIdle();
}

void PPDebug::OnStop()
{
    if (m_run)
        StopReader(&m_run->block);
    ShowIdle();
}

void PPDebug::ShowIdle()
{
    m_stop.EnableWindow(FALSE);
    m_start.EnableWindow(TRUE);
    m_exitBeep.EnableWindow(TRUE);
}

void PPDebug::OnOverrunClicked()
{
    m_overrun.EnableWindow(FALSE);
}

void PPDebug::OnSendMessage()
{
    char text[COMMAND_TEXT_MAX + 1] = {};
    ::GetWindowTextA(m_command.m_hWnd, text, sizeof text);
    BYTE record[COMMAND_RECORD_SIZE];
    BuildCommandRecord(record, text);
    DriverWrite(record, sizeof record, IOCTL_TOUCH_SEND_COMMAND);
    FlashCommandField();
}

void PPDebug::FlashCommandField()
{
    HDC dc = ::GetDC(m_command.m_hWnd);
    if (!dc)
        return;
    RECT area;
    m_command.GetClientRect(&area);
    ::InvertRect(dc, &area);
    DWORD start = ::GetTickCount();
    if (!TickWaitWraps(start, kCommandFlashMs))
        while (::GetTickCount() - start < kCommandFlashMs) {
        }
    ::InvertRect(dc, &area);
    ::ReleaseDC(m_command.m_hWnd, dc);
}

void PPDebug::OnPaint()
{
    CPaintDC dc(this);
    ::EnableWindow(::GetDlgItem(GetSheetWindow(), IDHELP), FALSE);
    Applet().helpContextId = IDD;
}

void PPDebug::OnDestroy()
{
    EndReader(kReaderEndMs);
    Default();
}

bool PPDebug::EndReaderBefore(DWORD waitMs)
{
    DWORD start = ::GetTickCount();
    EndReader(waitMs);
    // The page's own reader, or one let go of earlier (on closing a sheet
    // with OK, or on Start), may still hold the driver.
    DWORD spent = ::GetTickCount() - start;
    bool ended = KeptReadersEnded(spent < waitMs ? waitMs - spent : 0);
    if (m_hWnd)
        ShowIdle();
    return ended;
}

bool PPDebug::EndReader(DWORD waitMs)
{
    if (!m_run)
        return true;
    StopReader(&m_run->block);
    bool ended = WaitForReaderEnd(*m_run, waitMs);
    if (ended) {
        // Lines it queued before it ended are still shown.
        if (m_hWnd)
            ShowLines();
        m_run->Detach();
    } else {
        KeepReaderUntilEnded(m_run);
    }
    m_run = nullptr;
    return ended;
}
