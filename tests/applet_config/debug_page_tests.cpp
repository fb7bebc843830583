// The debug page against the simulated driver, in both of its modes (an event
// request on an empty queue fails at once, or is held until an event comes):
// records into list lines, the overrun indicator and beeps, the reader's
// buttons, a device that cannot be opened, a full list, the frame command,
// and stopping, restarting and closing while a request is held.
#include <algorithm>
#include <atomic>
#include <thread>
#include "PPDebug.h"
#include "applet_state.h"
#include "debug_sim.h"
#include "pages_fixture.h"
#include "window_probe.h"

namespace {

struct DriverModeCase {
    const char *name;
    bool wait;
};
const DriverModeCase kDriverModes[] = {{"driver fails at once", false}, {"driver holds the request", true}};

// The beeps, each with the time it came: the reader beeps for an EXIT event
// right after its request returned.
constexpr int kBeepTimes = 1 << 16;
std::atomic<int> g_beeps{0};
DWORD g_beepAt[kBeepTimes];
BOOL WINAPI CountBeep(UINT)
{
    int n = g_beeps++;
    if (n < kBeepTimes)
        g_beepAt[n] = GetTickCount();
    return TRUE;
}


// Starts the reader; the threads that appeared with it.
std::vector<DWORD> StartReader(SheetSession &session)
{
    std::vector<DWORD> before = ThreadIds();
    session.Click(IDC_DEBUG_START);
    return NewThreads(before, ThreadIds());
}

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

// The last line is selected and lies within the rows the list shows.
::testing::AssertionResult LastLineShown(HWND list)
{
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (count == 0 || selected != count - 1)
        return ::testing::AssertionFailure() << "selected " << selected << " of " << count << " lines";
    RECT client;
    GetClientRect(list, &client);
    LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    LRESULT rows = client.bottom / SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    if (selected < top || selected >= top + rows)
        return ::testing::AssertionFailure() << "line " << selected << " not in rows " << top << ".." << top + rows;
    return ::testing::AssertionSuccess();
}

// Runs each case in both driver modes on an open debug page. `request`: the
// event request the reader must use for the frame family.
void RunRecordTable(SheetSession &session, const std::vector<RecordCase> &cases, SimDriver &sim, DWORD request)
{
    for (const DriverModeCase &mode : kDriverModes) {
        debug_sim::DriverMode driver(mode.wait);
        ASSERT_TRUE(driver.ok());
        for (const RecordCase &c : cases) {
            SCOPED_TRACE(std::string(mode.name) + ", " + c.name);
            g_beeps = 0;
            SendMessageW(session.Control(IDC_EXIT_BEEP), BM_SETCHECK, c.exitBeep ? BST_CHECKED : BST_UNCHECKED, 0);
            ASSERT_TRUE(sim.ClearJournal());
            session.Click(IDC_DEBUG_START);
            for (const std::vector<BYTE> &record : c.records)
                ASSERT_TRUE(sim.PushEvent(record.data(), static_cast<DWORD>(record.size())));
            HWND list = session.Control(IDC_EVENTS);
            // Shown while the reader goes on (and, in the waiting mode, waits).
            EXPECT_TRUE(WaitFor([&] { return ListLines(list).size() >= c.lines.size() && LastLineShown(list); },
                                5000));
            Sleep(100);  // nothing more may come
            EXPECT_EQ(ListLines(list), c.lines);
            EXPECT_TRUE(LastLineShown(list));
            session.Click(IDC_DEBUG_STOP);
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
        EXPECT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 0; }, 1000)) << "a request left held";
    }
}

TEST_F(DebugPageTest, InfraredRecordsBecomeLines)
{
    UseFrame(65);
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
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
    RunRecordTable(session, cases, sim, nt::IR_EVENT);
}

TEST_F(DebugPageTest, ResistiveRecordsBecomeLines)
{
    UseFrame(255);
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    const std::vector<RecordCase> cases = {
        {"overrun marker only", {{0xFF, 0x0F, 0xFF, 0x0F, 0x10, 0x00}}, false, {kOverrun}, true, 1},
        {"exit", {{100, 0, 200, 0, 0x80, 0x00}}, false, {"X: 100\tY: 200\tS: 80h\tEXIT"}, false, 0},
        {"large coordinates", {{0x00, 0x0F, 0x34, 0x02, 0x02, 0x00}}, false, {"X: 3840\tY: 564\tS: 2h\tUNKNOWN"},
         false, 0},
    };
    RunRecordTable(session, cases, sim, nt::RES_EVENT);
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
    // Both follow the page's painting, which comes after its selection.
    EXPECT_TRUE(WaitFor([&] { return Applet().helpContextId == static_cast<DWORD>(IDD_PPDEBUG); }, 3000))
        << "help context " << Applet().helpContextId;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(session.sheet(), IDHELP)));
}

TEST_F(DebugPageTest, DeviceThatCannotBeOpenedEndsTheReader)
{
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    ASSERT_TRUE(sim.RefuseOpens(true));
    Forget();
    std::vector<DWORD> started = StartReader(session);
    EXPECT_TRUE(WaitFor([&] {
        for (DWORD id : started)
            if (ThreadAlive(id))
                return false;
        return true;
    }, 3000)) << "reader still running";
    EXPECT_TRUE(WaitFor([&] { return Enabled(session, IDC_DEBUG_START); }, 1000)) << "the buttons go back to idle";
    EXPECT_FALSE(Enabled(session, IDC_DEBUG_STOP));
    EXPECT_EQ(ListLines(Item(session, IDC_EVENTS)),
              std::vector<std::string>{"No connection to the touchdriver. Reading stopped."});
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

void LimitToThreeLines(HWND list)
{
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ThreeLineList)));
}

TEST_F(DebugPageTest, FullListIsEmptiedWithAMessage)
{
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    HWND list = session.Control(IDC_EVENTS);
    LimitToThreeLines(list);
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

TEST_F(DebugPageTest, ClosingWhileTheMemoryBoxIsUpEndsTheReader)
{
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    HWND list = session.Control(IDC_EVENTS);
    LimitToThreeLines(list);
    std::vector<DWORD> reader = StartReader(session);
    ASSERT_EQ(reader.size(), 1u);
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, reader[0]);
    ASSERT_NE(thread, nullptr);
    for (BYTE i = 1; i <= 4; ++i) {
        const BYTE record[3] = {i, i, 0};
        ASSERT_TRUE(sim.PushEvent(record, 3));
    }
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        box = FindTopWindow(GetCurrentProcessId(), [](HWND w) { return IsWindowVisible(w) && IsMessageBoxWindow(w); });
        return box != nullptr;
    }, 5000));
    EXPECT_EQ(GetWindowThreadProcessId(box, nullptr), reader[0]) << "the reader shows the box and waits in it";
    session.PressCancel();
    EXPECT_TRUE(session.WaitForEnd(10000));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(IsWindow(box));
    CloseHandle(thread);
}

TEST_F(DebugPageTest, SendMessageSendsTheCommandRecord)
{
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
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

// Watches the page and its list: how long the page took to end its reader,
// and whether the reader still ran when the list went.
WNDPROC g_pageProc = nullptr, g_listProcWatched = nullptr;
HANDLE g_reader = nullptr;  // held open, so its id cannot pass to a new thread
std::atomic<DWORD> g_pageDestroyed{0}, g_listDestroyed{0};
std::atomic<int> g_aliveAfterDestroy{-1};
LRESULT CALLBACK WatchedPage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        g_pageDestroyed = GetTickCount();
    return CallWindowProcW(g_pageProc, window, message, wParam, lParam);
}
LRESULT CALLBACK WatchedList(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        g_listDestroyed = GetTickCount();
        g_aliveAfterDestroy = WaitForSingleObject(g_reader, 0) == WAIT_TIMEOUT ? 1 : 0;
    }
    return CallWindowProcW(g_listProcWatched, window, message, wParam, lParam);
}

// OK, Cancel and the close box, each in both driver modes: reading endless
// records, or waiting in a request the driver holds.
TEST_F(DebugPageTest, ClosingWhileReadingEndsTheReaderAtOnce)
{
    const BYTE endless[3] = {7, 7, 0};
    for (int round = 0; round < 6; ++round) {
        const DriverModeCase &mode = kDriverModes[round / 3];
        SCOPED_TRACE(std::string(mode.name) + ", way " + std::to_string(round % 3));
        debug_sim::DriverMode driver(mode.wait);
        ASSERT_TRUE(driver.ok());
        ASSERT_TRUE(debug_sim::SetEndlessEvent(endless, mode.wait ? 0 : 3));
        DebugSheet sheet;
        ASSERT_TRUE(sheet.Open());
        SheetSession &session = sheet.session;
        std::vector<DWORD> reader = StartReader(session);
        ASSERT_EQ(reader.size(), 1u);
        HWND list = session.Control(IDC_EVENTS);
        if (mode.wait)
            ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 5000));
        else
            ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) > 20; }, 5000));
        g_reader = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, reader[0]);
        ASSERT_NE(g_reader, nullptr);
        EXPECT_EQ(GetThreadPriority(g_reader), THREAD_PRIORITY_HIGHEST);
        g_aliveAfterDestroy = -1;
        g_pageDestroyed = g_listDestroyed = 0;
        g_pageProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(session.Page(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedPage)));
        g_listProcWatched = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedList)));
        switch (round % 3) {
        case 0: session.PressOk(); break;
        case 1: session.PressCancel(); break;
        default: PostMessageW(session.sheet(), WM_SYSCOMMAND, SC_CLOSE, 0); break;
        }
        ASSERT_TRUE(session.WaitForEnd(10000)) << "closing hangs";
        // The list went only after its reader, which the page ended at once.
        EXPECT_EQ(g_aliveAfterDestroy.load(), 0);
        ASSERT_NE(g_pageDestroyed.load(), 0u);
        // The held request never ends by itself: a page that waited for it
        // would never close.
        if (mode.wait) {
            EXPECT_LT(g_listDestroyed - g_pageDestroyed, 1000u) << "the page waited for the held request";
        }
        EXPECT_EQ(WaitForSingleObject(g_reader, 0), WAIT_OBJECT_0);
        CloseHandle(g_reader);
        EXPECT_EQ(debug_sim::EventStats().pending, 0u) << "a request left held";
    }
}

// With a request held by the driver: Stop, Start after Stop, and Stop again
// each return at once, the held request is cancelled, the old reader ends,
// and an event after the restart reaches the new reader.
TEST_F(DebugPageTest, StopAndRestartNeverWaitOnAHeldRequest)
{
    debug_sim::DriverMode driver(true);
    ASSERT_TRUE(driver.ok());
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    // A click that waited for the held request would wait for ever; one
    // that returns at once takes some milliseconds.
    auto timedClick = [&](UINT id) {
        DWORD start = GetTickCount();
        session.Click(id);
        return GetTickCount() - start;
    };
    std::vector<DWORD> first = StartReader(session);
    ASSERT_EQ(first.size(), 1u);
    HANDLE firstReader = OpenThread(SYNCHRONIZE, FALSE, first[0]);
    ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 5000));
    EXPECT_LT(timedClick(IDC_DEBUG_STOP), 1000u);
    EXPECT_TRUE(Enabled(session, IDC_DEBUG_START) && !Enabled(session, IDC_DEBUG_STOP)) << "idle at once";
    EXPECT_EQ(WaitForSingleObject(firstReader, 2000), WAIT_OBJECT_0) << "the stopped reader still runs";
    CloseHandle(firstReader);
    SimEventStats stopped = debug_sim::EventStats();
    EXPECT_EQ(stopped.pending, 0u);
    EXPECT_EQ(stopped.cancelled, 1u);

    // Start again, then Stop and Start back to back while the new request is held.
    std::vector<DWORD> before = ThreadIds();
    session.Click(IDC_DEBUG_START);
    ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 5000));
    EXPECT_LT(timedClick(IDC_DEBUG_STOP), 1000u);
    EXPECT_LT(timedClick(IDC_DEBUG_START), 1000u);
    std::vector<DWORD> readers = NewThreads(before, ThreadIds());
    EXPECT_EQ(readers.size(), 1u) << "each Start starts a new thread, and the old one has ended";
    ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 5000));
    const BYTE record[3] = {3, 4, 0};
    ASSERT_TRUE(sim.PushEvent(record, 3));
    EXPECT_TRUE(WaitForLines(session, 1));
    EXPECT_EQ(ListLines(Item(session, IDC_EVENTS)), std::vector<std::string>{"X: 3\tY: 4\tS: 0h\t"});
    EXPECT_LT(timedClick(IDC_DEBUG_STOP), 1000u);
    EXPECT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 0; }, 1000));
}

// When each line of the list was first shown: added, and the last line
// selected (the lines before `g_stamped` have their time).
WNDPROC g_timedListProc = nullptr;
std::vector<DWORD> g_shownAt;
size_t g_stamped = 0;
LRESULT CALLBACK TimedList(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallWindowProcW(g_timedListProc, window, message, wParam, lParam);
    if (message == LB_RESETCONTENT) {
        g_shownAt.clear();
        g_stamped = 0;
    }
    if (message == LB_ADDSTRING && result >= 0)
        g_shownAt.resize(static_cast<size_t>(result) + 1, 0);
    if (message == LB_SETCURSEL && wParam + 1 == g_shownAt.size()) {
        DWORD now = GetTickCount();
        for (; g_stamped < g_shownAt.size(); ++g_stamped)
            g_shownAt[g_stamped] = now;
    }
    return result;
}

void TimeLines(HWND list)
{
    g_shownAt.clear();
    g_stamped = 0;
    g_timedListProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TimedList)));
}

// How long the first `count` lines took to show after their requests
// returned (their beeps), longest last.
std::vector<DWORD> ShowTimes(size_t count)
{
    std::vector<DWORD> took;
    for (size_t i = 0; i < count && i < g_shownAt.size() && i < static_cast<size_t>(kBeepTimes); ++i)
        took.push_back(g_shownAt[i] - g_beepAt[i]);
    std::sort(took.begin(), took.end());
    return took;
}

// How long a line may take to show after its request returned (its beep).
// The page draws every 25 ms, every 50 ms in a flood; one that drew each line
// on its own would fall seconds behind in a flood. The bound sits far from
// both; the figures themselves are the benchmark's (debug_reader_bench).
constexpr DWORD kShownWithinMs = 250;

// 200 EXIT events in bursts of 20: every one listed, in order, and each
// shown with its line selected soon after its request returned.
TEST_F(DebugPageTest, BurstsAreListedWholeInOrderAndAtOnce)
{
    for (const DriverModeCase &mode : kDriverModes) {
        SCOPED_TRACE(mode.name);
        debug_sim::DriverMode driver(mode.wait);
        ASSERT_TRUE(driver.ok());
        DebugSheet sheet;
        ASSERT_TRUE(sheet.Open());
        SheetSession &session = sheet.session;
        HWND list = session.Control(IDC_EVENTS);
        SendMessageW(session.Control(IDC_EXIT_BEEP), BM_SETCHECK, BST_CHECKED, 0);
        DWORD servedBefore = debug_sim::EventStats().served;
        session.Click(IDC_DEBUG_START);
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == 0; }, 1000));
        g_beeps = 0;
        TimeLines(list);
        std::vector<std::string> expected;
        for (int burst = 0; burst < 10; ++burst) {
            for (int i = 0; i < 20; ++i) {
                const BYTE n = static_cast<BYTE>(burst * 20 + i);
                const BYTE record[3] = {n, static_cast<BYTE>(200 - n), 0x80};
                ASSERT_TRUE(sim.PushEvent(record, 3));
                expected.push_back("X: " + std::to_string(n) + "\tY: " + std::to_string(200 - n) + "\tS: 80h\tEXIT");
            }
            ASSERT_TRUE(WaitFor([&] {
                return SendMessageW(list, LB_GETCOUNT, 0, 0) == static_cast<LRESULT>(expected.size()) &&
                       LastLineShown(list);
            }, 5000)) << "burst " << burst;
            Sleep(30);  // a quiet spell between touches
        }
        EXPECT_EQ(ListLines(list), expected);
        EXPECT_EQ(debug_sim::EventStats().served - servedBefore, expected.size());
        ASSERT_EQ(g_beeps.load(), static_cast<int>(expected.size()));
        session.Click(IDC_DEBUG_STOP);
        ASSERT_EQ(g_shownAt.size(), expected.size());
        std::vector<DWORD> took = ShowTimes(expected.size());
        EXPECT_LE(took.back(), kShownWithinMs)
            << "the longest a line took to show after its request returned; median " << took[took.size() / 2]
            << " ms, over " << kShownWithinMs << " ms: "
            << took.end() - std::upper_bound(took.begin(), took.end(), kShownWithinMs);
        EXPECT_TRUE(session.Close(false));
    }
}

// A flood of EXIT events, as fast as the driver answers (an endless record,
// or a thread that keeps the driver's queue filled): the page draws less
// often then, and still shows each line, selected, soon after its request
// returned.
TEST_F(DebugPageTest, AFloodIsShownAsItComes)
{
    const BYTE exitRecord[3] = {7, 9, 0x80};
    for (const DriverModeCase &mode : kDriverModes) {
        SCOPED_TRACE(mode.name);
        debug_sim::DriverMode driver(mode.wait);
        ASSERT_TRUE(driver.ok());
        ASSERT_TRUE(debug_sim::SetEndlessEvent(mode.wait ? nullptr : exitRecord, mode.wait ? 0 : 3));
        DebugSheet sheet;
        ASSERT_TRUE(sheet.Open());
        SheetSession &session = sheet.session;
        HWND list = session.Control(IDC_EVENTS);
        SendMessageW(session.Control(IDC_EXIT_BEEP), BM_SETCHECK, BST_CHECKED, 0);
        TimeLines(list);
        g_beeps = 0;
        std::atomic<bool> pushing{mode.wait};
        std::thread pusher([&] {
            std::vector<BYTE> chunk;
            for (int i = 0; i < SIM_EVENT_MAX; ++i)
                chunk.insert(chunk.end(), exitRecord, exitRecord + 3);
            while (pushing)
                if (sim.PushEvents(chunk.data(), 3, SIM_EVENT_MAX) < SIM_EVENT_MAX)
                    Sleep(4);  // full
        });
        session.Click(IDC_DEBUG_START);
        bool flooded = WaitFor([] { return g_beeps.load() >= 2000; }, 10000);
        pushing = false;
        pusher.join();
        session.Click(IDC_DEBUG_STOP);
        ASSERT_TRUE(debug_sim::SetEndlessEvent(nullptr, 0));
        ASSERT_TRUE(flooded) << g_beeps.load() << " events";
        ASSERT_TRUE(WaitFor([&] {
            return SendMessageW(list, LB_GETCOUNT, 0, 0) == g_beeps.load() && LastLineShown(list);
        }, 5000));
        std::vector<DWORD> took = ShowTimes(static_cast<size_t>(g_beeps.load()));
        ASSERT_GE(took.size(), 2000u);
        EXPECT_LE(took.back(), kShownWithinMs)
            << "the longest a line took to show after its request returned; median " << took[took.size() / 2]
            << " ms, over " << kShownWithinMs << " ms: "
            << took.end() - std::upper_bound(took.begin(), took.end(), kShownWithinMs);
        EXPECT_TRUE(session.Close(false));
    }
}

// Counts the pixels of a window's client area that differ from the list's
// background: text and selection are drawn, an empty list shows none.
int DrawnPixels(HWND window)
{
    UpdateWindow(window);
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    COLORREF background = GetPixel(dc, client.right - 2, client.bottom - 2);
    int drawn = 0;
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2)
            drawn += GetPixel(dc, x, y) != background;
    ReleaseDC(window, dc);
    return drawn;
}

// While the reader runs (a request held), the list draws: lines appear, and
// "&Reset" leaves it visibly empty.
TEST_F(DebugPageTest, ListDrawsWhileReading)
{
    debug_sim::DriverMode driver(true);
    ASSERT_TRUE(driver.ok());
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    HWND list = session.Control(IDC_EVENTS);
    EXPECT_EQ(DrawnPixels(list), 0) << "an empty list";
    session.Click(IDC_DEBUG_START);
    for (BYTE i = 1; i <= 3; ++i) {
        const BYTE record[3] = {i, i, 0x80};
        ASSERT_TRUE(sim.PushEvent(record, 3));
    }
    ASSERT_TRUE(WaitForLines(session, 3));
    ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return DrawnPixels(list) > 0; }, 1000)) << "lines not drawn";
    session.Click(IDC_DEBUG_RESET);
    EXPECT_TRUE(ListLines(list).empty());
    EXPECT_TRUE(WaitFor([&] { return DrawnPixels(list) == 0; }, 1000)) << "the emptied list still shows lines";
    session.Click(IDC_DEBUG_STOP);
}

}  // namespace
