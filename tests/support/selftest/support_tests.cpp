// The test support itself: message boxes of another process are read and
// answered, a hanging process is killed at the limit, starting a Unix
// program leaves this process's handles alone, and a process's handles and
// threads are counted.
#include <gtest/gtest.h>
#include <vector>
#include "process.h"
#include "process_counts.h"
#include "window_probe.h"

TEST(RunAnswering, ReadsAndAnswersEveryBox)
{
    RunResult r = RunAnswering(L"\"" + BesideTest(L"show_box.exe") + L"\"", 20000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 7u);
    ASSERT_EQ(r.boxes.size(), 2u);
    EXPECT_EQ(r.boxes[0].caption, L"Caption \x00e4");
    EXPECT_EQ(r.boxes[0].text, L"Fehler: \x00e4\x00f6\x00fc\nzweite Zeile");
    EXPECT_TRUE(r.boxes[0].hasIcon);
    EXPECT_EQ(r.boxes[1].caption, L"Second");
    EXPECT_EQ(r.boxes[1].text, L"plain");
    EXPECT_FALSE(r.boxes[1].hasIcon);
}

TEST(RunAnswering, KillsAtTheLimit)
{
    RunResult r = RunAnswering(L"\"" + BesideTest(L"show_box.exe") + L"\" hang", 1500);
    EXPECT_FALSE(r.finished);
    EXPECT_TRUE(r.boxes.empty());
}

namespace {
// Leaves `handle` in every slot of a large stretch of stack below the caller,
// where the next calls' uninitialised locals will lie.
__attribute__((noinline)) void LeaveOnStack(HANDLE handle)
{
    volatile HANDLE fill[16384];
    for (volatile HANDLE &slot : fill)
        slot = handle;
}
}  // namespace

// Wine fills the process information of a Unix program from its own stack:
// closing what it returns once closed the simulated driver's control handle
// of the test program (32-bit), and the driver seemed to stop answering.
TEST(StartUnixProgram, LeavesEveryHandleOfThisProcessOpen)
{
    HANDLE ours = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(ours, nullptr);
    LeaveOnStack(ours);
    ASSERT_TRUE(StartUnixProgram("/bin/true"));
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(ours, &flags)) << "a handle of this process was closed";
    EXPECT_TRUE(SetEvent(ours));
    CloseHandle(ours);
}

namespace {
DWORD WINAPI WaitForEvent(void *event) { return WaitForSingleObject(event, INFINITE); }
}  // namespace

// The counts a soak run compares: events and a thread made here show in
// this process's figures and go again, and another process is read from outside.
TEST(CountProcess, SeesHandlesAndThreadsComeAndGo)
{
    const ProcessCounts start = CountProcess(GetCurrentProcessId());
    ASSERT_TRUE(start.ok()) << Describe(start);
    std::vector<HANDLE> events;
    for (int i = 0; i < 100; ++i)
        events.push_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, WaitForEvent, stop, 0, nullptr);
    const ProcessCounts more = CountProcess(GetCurrentProcessId());
    EXPECT_EQ(more.handles, start.handles + 102);  // the events, the stop event and the thread
    EXPECT_EQ(more.threads, start.threads + 1);
    SetEvent(stop);
    WaitForSingleObject(thread, 5000);
    for (HANDLE h : events)
        CloseHandle(h);
    CloseHandle(thread);
    CloseHandle(stop);
    const ProcessCounts end = CountProcess(GetCurrentProcessId());
    EXPECT_EQ(end.handles, start.handles);
    EXPECT_EQ(end.threads, start.threads);

    ChildProcess other;
    ASSERT_TRUE(other.Start(L"\"" + BesideTest(L"show_box.exe") + L"\" hang"));
    ASSERT_TRUE(WaitFor([&] { return CountProcess(other.pid()).ok(); }, 10000))
        << Describe(CountProcess(other.pid()));
    other.Kill();
}
