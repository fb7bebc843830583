#include "PPDebug.h"
#include "applet_state.h"
#include "debug_events.h"
#include "driver_access.h"
#include "records.h"

namespace {

const int kTabStops[] = {7, 25, 31, 49, 55, 75};

constexpr UINT_PTR kShowTimer = 1;

BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM)
{
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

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
    StopReader(&m_block);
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
    m_block.list = &m_list;
    m_block.overrun = &m_overrun;
    m_block.exitBeep = 0;
    m_block.page = m_hWnd;
    m_block.handOver = &m_handOver;
    ::InterlockedExchange(&m_block.run, 0);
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
    // Stop cancelled); let it end first, so that the new run flag never
    // brings it back.
    EndReader();
    if (!m_handOver.ok())
        return;
    ::ResetEvent(m_handOver.stop);
    m_block.exitBeep = m_exitBeep.GetCheck() == BST_CHECKED ? 1 : 0;
    ::InterlockedExchange(&m_block.run, 1);
    if (!m_reader.Start(EventReaderThread, &m_block, THREAD_PRIORITY_HIGHEST)) {
        ::InterlockedExchange(&m_block.run, 0);
        return;
    }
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
    m_lastBatch = ShowQueuedLines(&m_block);
}

void PPDebug::OnStop()
{
    StopReader(&m_block);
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
    EndReader();
    Default();
}

void PPDebug::EndReader()
{
    StopReader(&m_block);
    HANDLE thread = m_reader.m_hThread;
    while (thread && ::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
        // The reader may be waiting in its memory box, which would hold it forever.
        ::EnumThreadWindows(m_reader.m_nThreadID, CloseThreadWindow, 0);
        // Only what the reader sends is answered here: posted messages stay
        // queued, since the sheet may be tearing down around this page.
        if (::MsgWaitForMultipleObjects(1, &thread, FALSE, 50, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
    m_reader.Join(INFINITE, false);
}
