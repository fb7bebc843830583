// The debug page's reader when the driver's device goes away and comes back,
// and closing the page while the driver never ends a cancelled request.
#include <cstdio>
#include "PPDebug.h"
#include "debug_sim.h"
#include "pages_fixture.h"
#include "window_probe.h"

namespace {

const std::string kLost = "Connection to the touchdriver lost. Trying again ...";
const std::string kBack = "Connection to the touchdriver established again.";

// A reader that spins takes a whole core, one that waits as it should a few
// per cent at most; the bound sits far from both, so that a busy machine
// moves neither across it. The figures themselves are the benchmark's.
constexpr double kSpinShare = 0.10;

// Processor time of this process (the Control Panel's, here) in milliseconds.
double ProcessCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME &t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}


// How long the page took over its WM_DESTROY, where it lets go of its reader.
WNDPROC g_pageProc = nullptr;
DWORD g_destroyTook = 0;
LRESULT CALLBACK TimedPage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DESTROY)
        return CallWindowProcW(g_pageProc, window, message, wParam, lParam);
    DWORD start = GetTickCount();
    LRESULT result = CallWindowProcW(g_pageProc, window, message, wParam, lParam);
    g_destroyTook = GetTickCount() - start;
    return result;
}

bool Enabled(SheetSession &s, UINT id) { return IsWindowEnabled(s.Control(id)) != FALSE; }

class ReaderLossTest : public AppletTest {
protected:
    std::vector<std::string> Lines(SheetSession &s) { return ListLines(s.Control(IDC_EVENTS)); }
    bool WaitForLines(SheetSession &s, size_t count, DWORD ms = 3000)
    {
        return WaitFor([&] { return Lines(s).size() >= count; }, ms);
    }
    ::testing::AssertionResult NoHandleOpen()
    {
        SimHandles handles = {};
        if (!sim.HandlesOnceClosed(&handles))
            return ::testing::AssertionFailure() << "no answer from the simulated driver";
        if (handles.open != 0)
            return ::testing::AssertionFailure() << handles.open << " handles left open on the driver";
        return ::testing::AssertionSuccess();
    }
    bool Push(BYTE x)
    {
        const BYTE record[3] = {x, x, 0};
        return sim.PushEvent(record, 3);
    }
};

std::string Line(BYTE x)
{
    return "X: " + std::to_string(x) + "\tY: " + std::to_string(x) + "\tS: 0h\t";
}

// The device goes while the reader reads, in each way the driver may answer:
// one line says so, the reader neither spins nor asks its dead handle again,
// it opens the device at a modest pace, one line says when it is back, and
// events are listed again without Stop and Start. Stopped while the device is
// away, the reader ends at once.
TEST_F(ReaderLossTest, DeviceThatGoesAndComesBackIsListedOnceEachWay)
{
    const struct {
        const char *name;
        bool wait;
        DWORD delay;
    } cases[] = {
        {"driver fails at once", false, 0},
        {"driver holds the request", true, 0},
        {"slow driver", false, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim.Reset());
        ASSERT_TRUE(debug_sim::SetEventWait(c.wait));
        ASSERT_TRUE(sim.SetDelay(c.delay));
        DebugSheet sheet;
        ASSERT_TRUE(sheet.Open());
        SheetSession &session = sheet.session;
        std::vector<DWORD> before = ThreadIds();
        session.Click(IDC_DEBUG_START);
        std::vector<DWORD> reader = NewThreads(before, ThreadIds());
        ASSERT_EQ(reader.size(), 1u);
        ASSERT_TRUE(Push(1));
        ASSERT_TRUE(WaitForLines(session, 1));
        if (!c.wait && !c.delay) {
            // An empty queue fails each request at once, with an error the
            // reader cannot know as "no event now": it must not spin on it.
            double cpuFrom = ProcessCpuMs();
            DWORD from = GetTickCount();
            Sleep(1000);
            double cpu = ProcessCpuMs() - cpuFrom;
            DWORD span = GetTickCount() - from;
            std::printf("[ %s ] idle driver %lu ms: process used %.0f ms of processor time (%.2f %%)\n", c.name,
                        span, cpu, 100.0 * cpu / span);
            EXPECT_LT(cpu, span * kSpinShare) << "the reader spins";
        }

        ASSERT_TRUE(sim.SetGone(true));
        ASSERT_TRUE(WaitForLines(session, 2));
        EXPECT_EQ(Lines(session), (std::vector<std::string>{Line(1), kLost}));
        Forget();
        double cpuFrom = ProcessCpuMs();
        DWORD from = GetTickCount();
        Sleep(1500);
        double cpu = ProcessCpuMs() - cpuFrom;
        DWORD span = GetTickCount() - from;
        std::printf("[ %s ] device away %lu ms: process used %.0f ms of processor time (%.2f %%)\n", c.name, span,
                    cpu, 100.0 * cpu / span);
        EXPECT_LT(cpu, span * kSpinShare) << "the reader spins";
        // Opens of a device whose name is gone never reach the driver; the
        // return below shows that they go on.
        EXPECT_TRUE(sim.Journal().empty()) << "the dead handle is not asked again";
        EXPECT_EQ(Lines(session).size(), 2u) << "the loss is listed once";
        EXPECT_TRUE(!Enabled(session, IDC_DEBUG_START) && Enabled(session, IDC_DEBUG_STOP)) << "still running";

        ASSERT_TRUE(sim.SetGone(false));
        DWORD back = GetTickCount();
        ASSERT_TRUE(WaitForLines(session, 3, kReopenPauseMs + 1000));
        std::printf("[ %s ] listed as back %lu ms after its return\n", c.name, GetTickCount() - back);
        ASSERT_TRUE(Push(2));
        ASSERT_TRUE(WaitForLines(session, 4));
        Sleep(100);
        EXPECT_EQ(Lines(session), (std::vector<std::string>{Line(1), kLost, kBack, Line(2)}));

        ASSERT_TRUE(sim.SetGone(true));
        ASSERT_TRUE(WaitForLines(session, 5));
        // The page waits for its reader briefly; a reader that missed the
        // stop would sleep out its reopen pause.
        DWORD start = GetTickCount();
        session.Click(IDC_DEBUG_STOP);
        EXPECT_LT(GetTickCount() - start, kReopenPauseMs / 2);
        EXPECT_TRUE(WaitFor([&] { return !ThreadAlive(reader[0]); }, kReopenPauseMs * 4 / 5))
            << "a stopped reader ends while away";
        ASSERT_TRUE(sim.SetGone(false));
        EXPECT_TRUE(NoHandleOpen());
        EXPECT_TRUE(session.Close(false));
    }
}

// A driver that fails every request with one status while its device name
// stays (a device being removed or stopped, or one that keeps failing): the
// reader asks at a modest pace and lists no lost/back pairs meanwhile; a
// removed or stopped device is listed as lost once. Once the requests
// succeed, records are listed again within 2 s, without Stop and Start.
TEST_F(ReaderLossTest, DriverFailingEveryRequestNeitherSpinsNorFlickers)
{
    const struct {
        const char *name;
        LONG status;
        bool lost;   // the reader takes the device for lost
        bool wait;   // the driver held the request when the failing began
    } cases[] = {
        {"STATUS_DELETE_PENDING", static_cast<LONG>(0xC0000056), true, false},
        {"STATUS_INVALID_DEVICE_STATE", static_cast<LONG>(0xC0000184), true, false},
        {"STATUS_IO_DEVICE_ERROR", static_cast<LONG>(0xC0000185), false, false},
        {"STATUS_UNSUCCESSFUL", static_cast<LONG>(0xC0000001), false, false},
        {"STATUS_DELETE_PENDING on a held request", static_cast<LONG>(0xC0000056), true, true},
        {"STATUS_IO_DEVICE_ERROR on a held request", static_cast<LONG>(0xC0000185), false, true},
    };
    ASSERT_TRUE(sim.Reset());
    DebugSheet sheet;
    ASSERT_TRUE(sheet.Open());
    SheetSession &session = sheet.session;
    session.Click(IDC_DEBUG_START);
    BYTE x = 1;
    ASSERT_TRUE(Push(x));
    ASSERT_TRUE(WaitForLines(session, 1));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(debug_sim::SetEventWait(c.wait));
        if (c.wait) {
            ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 2000));
        }
        std::vector<std::string> lines = Lines(session);
        Forget();
        ASSERT_TRUE(sim.SetFailStatus(c.status));
        double cpuFrom = ProcessCpuMs();
        DWORD from = GetTickCount();
        Sleep(1500);
        double cpu = ProcessCpuMs() - cpuFrom;
        DWORD span = GetTickCount() - from;
        size_t requests = 0;
        for (const SimEntry &entry : sim.Journal())
            requests += entry.kind == SIM_KIND_IOCTL ? 1 : 0;
        std::printf("[ %s ] %lu ms: %u requests, process used %.0f ms of processor time (%.2f %%)\n", c.name, span,
                    static_cast<unsigned>(requests), cpu, 100.0 * cpu / span);
        EXPECT_LT(cpu, span * kSpinShare) << "the reader spins";
        // Some tens of requests a second at most (the journal keeps 256
        // entries; a spin fills it at once).
        EXPECT_LE(requests, span / 15) << "the reader spins";
        EXPECT_GE(requests, 1u);
        if (c.lost)
            lines.push_back(kLost);
        EXPECT_EQ(Lines(session), lines) << "listed once, and no back while it fails";

        ASSERT_TRUE(sim.SetFailStatus(0));
        ASSERT_TRUE(debug_sim::SetEventWait(false));
        ASSERT_TRUE(Push(++x));
        DWORD pushed = GetTickCount();
        if (c.lost)
            lines.push_back(kBack);
        lines.push_back(Line(x));
        while (Lines(session) != lines && GetTickCount() - pushed < 2000)
            Sleep(5);
        DWORD listed = GetTickCount() - pushed;
        EXPECT_EQ(Lines(session), lines);
        std::printf("[ %s ] once the requests succeed, a record is listed %lu ms after it came\n", c.name, listed);
        // Asked again at the slowed pace (50 ms at most, then its listing),
        // not after a reopen, which would cost the reopen pause.
        if (!c.lost) {
            EXPECT_LT(listed, kReopenPauseMs * 3 / 5);
        }
    }
    session.Click(IDC_DEBUG_STOP);
    EXPECT_TRUE(session.Close(false));
    EXPECT_TRUE(NoHandleOpen());
}

// Closing and restarting never wait for a driver that holds the reader's
// request and never completes its cancel: each returns within 100 ms, the
// reader ends by itself once its request ends, and no handle is left open.
TEST_F(ReaderLossTest, ClosingNeverWaitsForACancelThatNeverCompletes)
{
    enum Way { Stop, StartAfterStop, Ok, Cancel, CloseBox };
    const struct {
        const char *name;
        Way way;
    } cases[] = {
        {"Stop", Stop}, {"Start after Stop", StartAfterStop}, {"OK", Ok}, {"Cancel", Cancel}, {"close box", CloseBox},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim.Reset());
        ASSERT_TRUE(debug_sim::SetEventWait(true));
        ASSERT_TRUE(sim.SetCancelDelay(SIM_CANCEL_NEVER));
        std::vector<DWORD> readers;
        {
            DebugSheet sheet;
            ASSERT_TRUE(sheet.Open());
            SheetSession &session = sheet.session;
            std::vector<DWORD> before = ThreadIds();
            session.Click(IDC_DEBUG_START);
            readers = NewThreads(before, ThreadIds());
            ASSERT_EQ(readers.size(), 1u);
            ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 3000));
            DWORD start = GetTickCount(), took = 0;
            switch (c.way) {
            case Stop:
            case StartAfterStop:
                session.Click(IDC_DEBUG_STOP);
                took = GetTickCount() - start;
                if (c.way == StartAfterStop) {
                    // The driver hears of the cancel after the call that asked for it returned.
                    EXPECT_TRUE(WaitFor([] { return debug_sim::EventStats().cancelled == 1; }, 2000))
                        << "the cancel reached the driver";
                    start = GetTickCount();
                    before = ThreadIds();
                    session.Click(IDC_DEBUG_START);
                    took = GetTickCount() - start;
                    std::vector<DWORD> next = NewThreads(before, ThreadIds());
                    ASSERT_EQ(next.size(), 1u);
                    readers.push_back(next[0]);
                    const BYTE record[3] = {5, 6, 0};
                    ASSERT_TRUE(WaitFor([] { return debug_sim::EventStats().pending == 1; }, 3000));
                    ASSERT_TRUE(sim.PushEvent(record, 3));
                    EXPECT_TRUE(WaitFor([&] {
                        return ListLines(session.Control(IDC_EVENTS)) == std::vector<std::string>{"X: 5\tY: 6\tS: 0h\t"};
                    }, 3000)) << "the new reader reads";
                }
                EXPECT_TRUE(session.Close(false));
                break;
            case Ok:
            case Cancel:
            case CloseBox: {
                g_destroyTook = ~0u;
                g_pageProc = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrW(session.Page(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TimedPage)));
                start = GetTickCount();
                if (c.way == Ok)
                    session.PressOk();
                else if (c.way == Cancel)
                    session.PressCancel();
                else
                    PostMessageW(session.sheet(), WM_SYSCOMMAND, SC_CLOSE, 0);
                ASSERT_TRUE(session.WaitForEnd(3000)) << "closing hangs";
                std::printf("[ %s ] the sheet ended %lu ms after the press\n", c.name, GetTickCount() - start);
                took = g_destroyTook;
                break;
            }
            }
            std::printf("[ %s ] the page's part took %lu ms with the cancel never completing\n", c.name, took);
            // It waits 50 ms at most; waiting for the cancel would be for ever.
            EXPECT_LT(took, 1000u);
        }
        EXPECT_TRUE(ThreadAlive(readers[0])) << "the first reader still waits for its request";
        ASSERT_TRUE(sim.Reset());  // which ends the held requests
        EXPECT_TRUE(WaitFor([&] {
            for (DWORD id : readers)
                if (ThreadAlive(id))
                    return false;
            return true;
        }, 2000)) << "the reader ends by itself once its request ends";
        EXPECT_TRUE(NoHandleOpen());
    }
}

}  // namespace
