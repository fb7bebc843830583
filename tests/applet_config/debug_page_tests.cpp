// The debug page against the simulated driver: records into list lines, the
// overrun indicator and beeps, the reader's buttons, a device that cannot be
// opened, a full list, the frame command, and closing while reading.
#include <atomic>
#include "PPDebug.h"
#include "applet_state.h"
#include "debug_sim.h"
#include "pages_fixture.h"
#include "window_probe.h"

namespace {

std::atomic<int> g_beeps{0};
BOOL WINAPI CountBeep(UINT) { return ++g_beeps, TRUE; }

class DebugPageTest : public AppletTest {
protected:
    void SetUp() override
    {
        AppletTest::SetUp();
        g_beeps = 0;
        SetDebugBeepForTest(CountBeep);
    }
    void TearDown() override
    {
        SetDebugBeepForTest(nullptr);
        AppletTest::TearDown();
    }

    HWND Item(SheetSession &s, UINT id) { return s.Control(id); }
    bool Enabled(SheetSession &s, UINT id) { return IsWindowEnabled(Item(s, id)) != FALSE; }
    bool Checked(SheetSession &s, UINT id) { return SendMessageW(Item(s, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool WaitForLines(SheetSession &s, size_t count, DWORD ms = 5000)
    {
        return WaitFor([&] { return ListLines(Item(s, IDC_EVENTS)).size() >= count; }, ms);
    }
};

struct RecordCase {
    const char *name;
    std::vector<std::vector<BYTE>> records;
    bool exitBeep;
    std::vector<std::string> lines;
    bool overrun;
    int beeps;
};

const std::string kOverrun = "\t\t\t\t\t\tOVERRUN";

// `request`: the event request the reader must use for the frame family.
void RunRecordTable(DebugPageTest *test, SheetSession &session, const std::vector<RecordCase> &cases,
                    SimDriver &sim, DWORD request)
{
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        g_beeps = 0;
        SendMessageW(session.Control(IDC_EXIT_BEEP), BM_SETCHECK, c.exitBeep ? BST_CHECKED : BST_UNCHECKED, 0);
        ASSERT_TRUE(sim.ClearJournal());
        session.Click(IDC_DEBUG_START);
        for (const std::vector<BYTE> &record : c.records)
            ASSERT_TRUE(sim.PushEvent(record.data(), static_cast<DWORD>(record.size())));
        HWND list = session.Control(IDC_EVENTS);
        EXPECT_TRUE(WaitFor([&] { return ListLines(list).size() >= c.lines.size(); }, 5000));
        Sleep(100);  // nothing more may come
        session.Click(IDC_DEBUG_STOP);
        EXPECT_EQ(ListLines(list), c.lines);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), static_cast<LRESULT>(c.lines.size()) - 1)
            << "the last line is selected";
        HWND overrun = session.Control(IDC_OVERRUN);
        EXPECT_EQ(IsWindowEnabled(overrun) != FALSE, c.overrun);
        EXPECT_EQ(SendMessageW(overrun, BM_GETCHECK, 0, 0) == BST_CHECKED, c.overrun);
        EXPECT_EQ(g_beeps.load(), c.beeps);
        // One open for the whole run, for reading with read sharing; only event requests.
        std::vector<SimEntry> journal = sim.Journal();
        std::vector<SimEntry> opens = Opens(journal);
        ASSERT_EQ(opens.size(), 1u);
        EXPECT_EQ(opens[0].device, SIM_DEV_NT);
        EXPECT_EQ(opens[0].share, static_cast<unsigned long>(FILE_SHARE_READ));
        std::vector<Call> calls = Calls(journal);
        EXPECT_GE(calls.size(), c.records.size());
        for (const Call &call : calls)
            EXPECT_EQ(call.code, request);
        if (c.overrun) {
            // The click acknowledges: unchecked and disabled again.
            session.Click(IDC_OVERRUN);
            EXPECT_FALSE(IsWindowEnabled(overrun));
            EXPECT_NE(SendMessageW(overrun, BM_GETCHECK, 0, 0), BST_CHECKED);
        }
        session.Click(IDC_DEBUG_RESET);
        EXPECT_TRUE(ListLines(list).empty());
    }
    (void)test;
}

TEST_F(DebugPageTest, InfraredRecordsBecomeLines)
{
    UseFrame(65);
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(OpenDebugPage(session));
    const std::vector<RecordCase> cases = {
        {"plain", {{10, 20, 0x00}}, false, {"X: 10\tY: 20\tS: 0h\t"}, false, 0},
        {"overrun with wide x", {{10, 20, 0x14}}, false, {kOverrun, "X: 10\tY: 20\tS: 4h\tWIDE X"}, true, 1},
        {"overrun marker only", {{255, 255, 0x10}}, false, {kOverrun}, true, 1},
        {"multiple", {{1, 2, 0x03}}, true, {"X: 1\tY: 2\tS: 3h\tMULTIPLE"}, false, 0},
        {"exit with beep", {{5, 6, 0x80}}, true, {"X: 5\tY: 6\tS: 80h\tEXIT"}, false, 1},
        {"exit, beep box unchecked", {{5, 6, 0x80}}, false, {"X: 5\tY: 6\tS: 80h\tEXIT"}, false, 0},
        {"in order", {{1, 1, 0x20}, {2, 2, 0x40}, {3, 3, 0x01}},
         false, {"X: 1\tY: 1\tS: 20h\tLED off", "X: 2\tY: 2\tS: 40h\tLED on", "X: 3\tY: 3\tS: 1h\tWIDE Y"}, false, 0},
    };
    RunRecordTable(this, session, cases, sim, nt::IR_EVENT);
}

TEST_F(DebugPageTest, ResistiveRecordsBecomeLines)
{
    UseFrame(255);
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(OpenDebugPage(session));
    const std::vector<RecordCase> cases = {
        {"overrun marker only", {{0xFF, 0x0F, 0xFF, 0x0F, 0x10, 0x00}}, false, {kOverrun}, true, 1},
        {"exit", {{100, 0, 200, 0, 0x80, 0x00}}, false, {"X: 100\tY: 200\tS: 80h\tEXIT"}, false, 0},
        {"large coordinates", {{0x00, 0x0F, 0x34, 0x02, 0x02, 0x00}}, false, {"X: 3840\tY: 564\tS: 2h\tUNKNOWN"},
         false, 0},
    };
    RunRecordTable(this, session, cases, sim, nt::RES_EVENT);
}

// The tab stops that the page gives its list, seen on the sheet's thread.
std::vector<int> g_tabStops;
LRESULT CALLBACK NoteTabStops(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && sent->message == LB_SETTABSTOPS) {
        const int *stops = reinterpret_cast<const int *>(sent->lParam);
        g_tabStops.assign(stops, stops + sent->wParam);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(DebugPageTest, PageStartsIdleAndStartStopSwitchTheButtons)
{
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    g_tabStops.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, NoteTabStops, nullptr, SheetThread(session.sheet()));
    ASSERT_NE(hook, nullptr);
    bool opened = OpenDebugPage(session);
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(opened);
    EXPECT_EQ(g_tabStops, (std::vector<int>{7, 25, 31, 49, 55, 75}));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(Item(session, IDC_COMMAND), WM_GETFONT, 0, 0)),
              GetStockObject(OEM_FIXED_FONT));
    struct State {
        bool start, stop, exitBeep;
    };
    auto state = [&] {
        return State{Enabled(session, IDC_DEBUG_START), Enabled(session, IDC_DEBUG_STOP),
                     Enabled(session, IDC_EXIT_BEEP)};
    };
    State idle = state();
    EXPECT_TRUE(idle.start && !idle.stop && idle.exitBeep);
    EXPECT_FALSE(Enabled(session, IDC_OVERRUN)) << "the indicator starts disabled";
    for (int round = 0; round < 2; ++round) {
        session.Click(IDC_DEBUG_START);
        State running = state();
        EXPECT_TRUE(!running.start && running.stop && !running.exitBeep);
        session.Click(IDC_DEBUG_STOP);
        State stopped = state();
        EXPECT_TRUE(stopped.start && !stopped.stop && stopped.exitBeep);
    }
    // The help button is off on this page, and its context is the page's.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(session.sheet(), IDHELP)));
    EXPECT_EQ(Applet().helpContextId, static_cast<DWORD>(IDD_PPDEBUG));
}

TEST_F(DebugPageTest, DeviceThatCannotBeOpenedEndsTheReader)
{
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(OpenDebugPage(session));
    ASSERT_TRUE(sim.RefuseOpens(true));
    Forget();
    std::vector<DWORD> before = ThreadIds();
    session.Click(IDC_DEBUG_START);
    std::vector<DWORD> started = NewThreads(before, ThreadIds());
    EXPECT_TRUE(WaitFor([&] {
        for (DWORD id : started)
            if (ThreadAlive(id))
                return false;
        return true;
    }, 3000)) << "reader still running";
    EXPECT_FALSE(Enabled(session, IDC_DEBUG_START)) << "the buttons stay as Start set them";
    EXPECT_TRUE(Enabled(session, IDC_DEBUG_STOP));
    ASSERT_TRUE(sim.RefuseOpens(false));
    bool asked = false;
    for (const SimEntry &e : sim.Journal())
        asked |= e.kind == SIM_KIND_IOCTL;
    EXPECT_FALSE(asked) << "no request without a device";
    session.Click(IDC_DEBUG_STOP);
    EXPECT_TRUE(Enabled(session, IDC_DEBUG_START));
}

// A list that holds three lines at most, as a full one reports itself.
WNDPROC g_listProc = nullptr;
LRESULT CALLBACK ThreeLineList(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LB_ADDSTRING && CallWindowProcW(g_listProc, window, LB_GETCOUNT, 0, 0) >= 3)
        return LB_ERRSPACE;
    return CallWindowProcW(g_listProc, window, message, wParam, lParam);
}

TEST_F(DebugPageTest, FullListIsEmptiedWithAMessage)
{
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(OpenDebugPage(session));
    HWND list = session.Control(IDC_EVENTS);
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ThreeLineList)));
    BoxAnswerer boxes;
    session.Click(IDC_DEBUG_START);
    for (BYTE i = 1; i <= 5; ++i) {
        const BYTE record[3] = {i, i, 0};
        ASSERT_TRUE(sim.PushEvent(record, 3));
    }
    ASSERT_TRUE(boxes.WaitForCount(1, 5000));
    EXPECT_TRUE(WaitFor([&] { return ListLines(list) == std::vector<std::string>{"X: 5\tY: 5\tS: 0h\t"}; }, 3000));
    session.Click(IDC_DEBUG_STOP);
    std::vector<MessageBoxSeen> seen = boxes.Boxes();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Touch - Debug");
    EXPECT_EQ(seen[0].text, L"Insufficient Memory");
    EXPECT_EQ(boxes.Icons()[0], static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(ListLines(list), std::vector<std::string>{"X: 5\tY: 5\tS: 0h\t"});
}

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(window) && IsMessageBoxWindow(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

TEST_F(DebugPageTest, ClosingWhileTheMemoryBoxIsUpEndsTheReader)
{
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(OpenDebugPage(session));
    HWND list = session.Control(IDC_EVENTS);
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ThreeLineList)));
    std::vector<DWORD> before = ThreadIds();
    session.Click(IDC_DEBUG_START);
    std::vector<DWORD> reader = NewThreads(before, ThreadIds());
    ASSERT_EQ(reader.size(), 1u);
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, reader[0]);
    ASSERT_NE(thread, nullptr);
    for (BYTE i = 1; i <= 4; ++i) {
        const BYTE record[3] = {i, i, 0};
        ASSERT_TRUE(sim.PushEvent(record, 3));
    }
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box)), box != nullptr; }, 5000));
    EXPECT_EQ(GetWindowThreadProcessId(box, nullptr), reader[0]) << "the reader shows the box and waits in it";
    session.PressCancel();
    EXPECT_TRUE(session.WaitForEnd(10000));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(IsWindow(box));
    CloseHandle(thread);
}

TEST_F(DebugPageTest, SendMessageSendsTheCommandRecord)
{
    CplHost host(CPlApplet);
    SheetSession session(host);
    ASSERT_TRUE(session.WaitForSheet());
    ASSERT_TRUE(OpenDebugPage(session));
    BoxAnswerer boxes;
    struct Case {
        const wchar_t *text;
        bool noDriver;             // the request fails: reported once, the field flashes all the same
        std::vector<BYTE> record;  // empty: nothing reaches the driver
        size_t boxes;              // boxes seen so far
    } cases[] = {
        {L"AB", false, {0x1B, 0x40, 'A', 'B', 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {L"0123456789ABCDEFGH", false,
         {0x1B, 0x40, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E'}, 0},
        {L"AB", true, {}, 1},
        {L"AB", true, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Narrow(c.text) + (c.noDriver ? ", no driver" : ""));
        SetWindowTextW(session.Control(IDC_COMMAND), c.text);
        DWORD before = debug_sim::Commands().count;
        ASSERT_TRUE(sim.RefuseOpens(c.noDriver));
        DWORD start = GetTickCount();
        session.Click(IDC_SEND_COMMAND);
        DWORD took = GetTickCount() - start;
        ASSERT_TRUE(sim.RefuseOpens(false));
        SimCommands commands = debug_sim::Commands();
        EXPECT_EQ(commands.count, before + (c.record.empty() ? 0 : 1));
        if (!c.record.empty()) {
            EXPECT_EQ(commands.lastSize, 17u);
            EXPECT_EQ(std::vector<BYTE>(commands.last, commands.last + 17), c.record);
        }
        EXPECT_GE(took, 190u) << "the field stays inverted for 200 ms";
        EXPECT_EQ(boxes.Boxes().size(), c.boxes);
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"Connection to the touchdriver not established !\nCheck, if driver is working correct !");
}

// Watches the event list: whether the reader still ran when the list went.
WNDPROC g_listProcWatched = nullptr;
HANDLE g_reader = nullptr;  // held open, so its id cannot pass to a new thread
std::atomic<int> g_aliveAfterDestroy{-1};
LRESULT CALLBACK WatchedList(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        g_aliveAfterDestroy = WaitForSingleObject(g_reader, 0) == WAIT_TIMEOUT ? 1 : 0;
    return CallWindowProcW(g_listProcWatched, window, message, wParam, lParam);
}

TEST_F(DebugPageTest, ClosingWhileReadingEndsTheReader)
{
    const BYTE endless[3] = {7, 7, 0};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(debug_sim::SetEndlessEvent(endless, 3));
        CplHost host(CPlApplet);
        SheetSession session(host);
        ASSERT_TRUE(session.WaitForSheet());
        ASSERT_TRUE(OpenDebugPage(session));
        std::vector<DWORD> before = ThreadIds();
        session.Click(IDC_DEBUG_START);
        std::vector<DWORD> reader = NewThreads(before, ThreadIds());
        ASSERT_EQ(reader.size(), 1u);
        HWND list = session.Control(IDC_EVENTS);
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) > 20; }, 5000));
        g_reader = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, reader[0]);
        ASSERT_NE(g_reader, nullptr);
        EXPECT_EQ(GetThreadPriority(g_reader), THREAD_PRIORITY_HIGHEST);
        g_aliveAfterDestroy = -1;
        g_listProcWatched = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedList)));
        switch (round % 3) {
        case 0: session.PressOk(); break;
        case 1: session.PressCancel(); break;
        default: PostMessageW(session.sheet(), WM_SYSCOMMAND, SC_CLOSE, 0); break;
        }
        ASSERT_TRUE(session.WaitForEnd(10000));
        // The list went only after its reader.
        EXPECT_EQ(g_aliveAfterDestroy.load(), 0);
        EXPECT_EQ(WaitForSingleObject(g_reader, 0), WAIT_OBJECT_0);
        CloseHandle(g_reader);
    }
}

}  // namespace
