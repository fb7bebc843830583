// The test support itself: message boxes of another process are read and
// answered, a hanging process is killed at the limit, and starting a Unix
// program leaves this process's handles alone.
#include <gtest/gtest.h>
#include "process.h"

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
