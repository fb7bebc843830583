#include "PPDebug.h"
#include <string>
#include "applet_state.h"
#include "debug_events.h"
#include "device.h"
#include "driver_access.h"
#include "records.h"

namespace {

BOOL(WINAPI *g_beep)(UINT) = nullptr;

void Beep() { (g_beep ? g_beep : ::MessageBeep)(MB_OK); }

const int kTabStops[] = {7, 25, 31, 49, 55, 75};

// Feeds the reader's lines into the list. Drawing a list line by line costs
// far more than reading an event, so while events come back to back the list
// does not draw; it draws again, with its last line selected, whenever the
// driver has no event ready and at least every kShowEveryMs.
class ListFeeder {
public:
    explicit ListFeeder(DebugThreadBlock *block) : block_(block) {}
    ~ListFeeder() { Show(); }
    ListFeeder(const ListFeeder &) = delete;
    ListFeeder &operator=(const ListFeeder &) = delete;

    // A full list is emptied and says so.
    void Add(const char *line)
    {
        CListBox &list = *block_->list;
        if (!held_) {
            list.SendMessage(WM_SETREDRAW, FALSE);
            held_ = true;
            heldSince_ = ::GetTickCount();
        }
        std::wstring text(line, line + strlen(line));
        if (list.AddString(text) == LB_ERRSPACE) {
            list.ResetContent();
            Show();
            ::MessageBoxW(list.m_hWnd, L"Insufficient Memory", L"Touch - Debug", MB_OK | MB_ICONWARNING);
        } else if (::GetTickCount() - heldSince_ >= kShowEveryMs) {
            Show();
        }
    }

    void Show()
    {
        if (!held_)
            return;
        held_ = false;
        CListBox &list = *block_->list;
        int count = list.GetCount();
        if (count > 0)
            list.SetCurSel(count - 1);
        list.SendMessage(WM_SETREDRAW, TRUE);
        ::InvalidateRect(list.m_hWnd, nullptr, TRUE);
    }

private:
    static constexpr DWORD kShowEveryMs = 50;
    DebugThreadBlock *block_;
    bool held_ = false;
    DWORD heldSince_ = 0;
};

BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM)
{
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

void SetDebugBeepForTest(BOOL(WINAPI *beep)(UINT)) { g_beep = beep; }

UINT EventReaderThread(void *parameter)
{
    DebugThreadBlock *block = static_cast<DebugThreadBlock *>(parameter);
    block->list->ResetContent();
    PlatformKind platform = GetPlatformKind();
    if (platform == PLATFORM_UNSUPPORTED) {
        ShowErrorMessage(IDS_WRONG_WINDOWS);
        return 0;
    }
    OpenMode mode = DeviceOpenMode(platform, false);
    HANDLE device = ::CreateFileA(mode.path, mode.access, mode.share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return 0;
    bool infrared = IsInfraredType(TouchTypeOf(Applet()));
    DWORD code = RequestCode(infrared ? IOCTL_TOUCH_READ_IR_EVENT : IOCTL_TOUCH_READ_RESISTIVE_EVENT, platform);
    DWORD size = EventRecordSize(infrared);
    {
        ListFeeder feeder(block);
        while (block->run) {
            BYTE record[EVENT_RECORD_MAX] = {};
            DWORD returned = 0;
            if (!::DeviceIoControl(device, code, nullptr, 0, record, size, &returned, nullptr)) {
                feeder.Show();
                continue;  // no event yet: ask again at once
            }
            EventOutcome outcome = InterpretEvent(record, infrared, block->exitBeep != 0);
            if (outcome.overrun) {
                Beep();
                block->overrun->EnableWindow(TRUE);
                block->overrun->SetCheck(BST_CHECKED);
                feeder.Add(kOverrunLine);
            }
            if (!outcome.showLine)
                continue;
            if (outcome.exitBeep)
                Beep();
            feeder.Add(outcome.line);
        }
    }
    ::CloseHandle(device);
    return 0;
}

const MessageMapEntry PPDebug::messageEntries[] = {
    MapCommand(IDC_DEBUG_START, BN_CLICKED, Handler<&PPDebug::OnStart>),
    MapCommand(IDC_DEBUG_RESET, BN_CLICKED, Handler<&PPDebug::OnResetButton>),
    MapCommand(IDC_DEBUG_STOP, BN_CLICKED, Handler<&PPDebug::OnStop>),
    MapCommand(IDC_SEND_COMMAND, BN_CLICKED, Handler<&PPDebug::OnSendMessage>),
    MapCommand(IDC_OVERRUN, BN_CLICKED, Handler<&PPDebug::OnOverrunClicked>),
    MapMessage(WM_PAINT, Handler<&PPDebug::OnPaint>),
    MapMessage(WM_DESTROY, Handler<&PPDebug::OnDestroy>),
};
IMPLEMENT_MESSAGE_MAP(PPDebug, CPropertyPage)

PPDebug::~PPDebug()
{
    ::InterlockedExchange(&m_block.run, 0);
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
    // A reader told to stop may still be in its last request; let it end
    // first, so that the new run flag never brings it back.
    EndReader();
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

void PPDebug::OnStop()
{
    ::InterlockedExchange(&m_block.run, 0);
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
    ::InterlockedExchange(&m_block.run, 0);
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
