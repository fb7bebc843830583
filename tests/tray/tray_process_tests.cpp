// Brennik.exe run as its own process, the way a user starts it.
#include <windows.h>
#include <gtest/gtest.h>

#include "brennik_fixture.h"

namespace {

using Brennik = BrennikRun;

TEST_F(Brennik, SecondStartEndsAtOnceWithZero) {
    HWND first = Launch();
    ASSERT_NE(first, nullptr);
    ChildProcess second;
    ASSERT_TRUE(second.Start(CommandBesideTest(L"Brennik.exe")));
    // A second dialog would keep it running until quit.
    EXPECT_EQ(second.ExitCodeWithin(10000), 0u);
    EXPECT_TRUE(IsWindow(first));
    Quit(first);
}

// An elevated instance's mutex refuses a tool that is not elevated; here
// a mutex whose empty access list refuses everyone stands in for it.
TEST_F(Brennik, RefusedMutexCountsAsRunning) {
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ACL acl;
    ASSERT_TRUE(InitializeAcl(&acl, sizeof acl, ACL_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, &acl, FALSE));
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
    HANDLE held = CreateMutexA(&attributes, TRUE, "Local\\KlenwySystemTrayOnce");
    ASSERT_NE(held, nullptr);
    HANDLE again = CreateMutexA(nullptr, TRUE, "Local\\KlenwySystemTrayOnce");
    DWORD error = GetLastError();
    if (again) CloseHandle(again);
    ASSERT_EQ(again, nullptr) << "the access list is not enforced here";
    ASSERT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));

    ChildProcess second;
    ASSERT_TRUE(second.Start(CommandBesideTest(L"Brennik.exe")));
    // A dialog would keep it running until quit.
    EXPECT_EQ(second.ExitCodeWithin(10000), 0u);
    CloseHandle(held);
}

TEST_F(Brennik, DialogHidesOnceAfterThreeSecondsAndOnlyMiddleShowsIt) {
    DWORD start = GetTickCount();
    HWND dialog = Launch();
    ASSERT_NE(dialog, nullptr);
    DWORD seen = GetTickCount() - start;
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 10000));
    DWORD hidden = GetTickCount() - start;
    // Started before the window showed; allow for a slow start of Wine.
    EXPECT_GE(hidden, 2500u) << "seen after " << seen << " ms";
    EXPECT_LE(hidden - seen, 4000u) << "seen after " << seen << " ms, hidden after " << hidden << " ms";

    Post(dialog, WM_LBUTTONDOWN);
    Post(dialog, WM_RBUTTONDOWN);
    EXPECT_FALSE(ShowsWithin(dialog, 3000));
    Post(dialog, WM_MBUTTONDOWN);
    EXPECT_TRUE(ShowsWithin(dialog, 5000));
    // The hide timer ran once, at start.
    Sleep(4000);
    EXPECT_TRUE(IsWindowVisible(dialog));

    Quit(dialog);
}

TEST_F(Brennik, LeftSwapsAndRightRestoresTheButtons) {
    HWND dialog = Launch();
    ASSERT_NE(dialog, nullptr);
    Post(dialog, WM_LBUTTONDOWN);
    EXPECT_EQ(SwapState(), 1);
    Post(dialog, WM_RBUTTONDOWN);
    EXPECT_EQ(SwapState(), 0);
    Post(dialog, WM_LBUTTONDOWN);
    EXPECT_EQ(SwapState(), 1);
    Quit(dialog);
}

// Log-off or shutdown in the swapped state: Windows asks, then tells, and
// ends the tool; the buttons are normal again by then.
TEST_F(Brennik, TheSessionsEndRestoresTheButtons) {
    HWND dialog = Launch();
    ASSERT_NE(dialog, nullptr);
    Post(dialog, WM_LBUTTONDOWN);
    ASSERT_EQ(SwapState(), 1);
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(dialog, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
    EXPECT_NE(answer, 0u) << "the tool refused the session's end";
    ASSERT_NE(SendMessageTimeoutA(dialog, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
    TerminateProcess(tool_.handle(), 0);
    EXPECT_EQ(SwapState(), 0);
}

// Quit button, close box and Escape all end the tool with the buttons restored.
struct QuitWay { const char *name; UINT message; WPARAM wParam; };
class BrennikQuit : public Brennik, public testing::WithParamInterface<QuitWay> {};

TEST_P(BrennikQuit, QuittingWhileEmulatedRestoresTheButtons) {
    HWND dialog = Launch();
    ASSERT_NE(dialog, nullptr);
    Post(dialog, WM_LBUTTONDOWN);
    ASSERT_EQ(SwapState(), 1);
    PostMessageA(dialog, GetParam().message, GetParam().wParam, 0);
    EXPECT_EQ(tool_.ExitCodeWithin(10000), 0u);
    EXPECT_EQ(SwapState(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, BrennikQuit,
                         testing::Values(QuitWay{"QuitButton", WM_COMMAND, IDCANCEL},
                                         QuitWay{"CloseBox", WM_SYSCOMMAND, SC_CLOSE},
                                         QuitWay{"Escape", WM_KEYDOWN, VK_ESCAPE}),
                         [](const testing::TestParamInfo<QuitWay> &info) { return info.param.name; });

}  // namespace
