// The test support itself: message boxes of another process are read and
// answered, and a hanging process is killed at the limit.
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
