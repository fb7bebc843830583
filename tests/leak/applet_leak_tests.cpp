// The applet opened and closed many times in one host process, as the
// Control Panel does it: OK, Cancel, and Cancel with the debug reader still
// running (reading, or in a request the driver holds). Afterwards no thread, top-level window or driver handle may be
// left. TOUCH_LEAK_SCALE (percent) sets the number of openings; see
// tests/leak/CMakeLists.txt for the count CI runs.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "cpl_entry.h"
#include "debug_sim.h"
#include "pages_fixture.h"
#include "window_probe.h"

namespace {

// Without a window manager Wine waits about 2 s whenever a managed window
// closes; this program's windows are left unmanaged for the run. The X11
// driver reads the setting when it loads, so it is written before any test
// creates a window and removed at the end.
class UnmanagedWindows : public testing::Environment {
public:
    void SetUp() override
    {
        char path[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string name = path;
        name = name.substr(name.find_last_of("\\/") + 1);
        key_ = "Software\\Wine\\AppDefaults\\" + name;
        HKEY wine = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, (key_ + "\\X11 Driver").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &wine, nullptr) == ERROR_SUCCESS) {
            RegSetValueExA(wine, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE *>("N"), 2);
            RegCloseKey(wine);
        }
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str()); }

private:
    std::string key_;
};
const testing::Environment *const g_unmanaged = testing::AddGlobalTestEnvironment(new UnmanagedWindows);

int Openings(int count)
{
    char text[16] = "";
    const int percent = GetEnvironmentVariableA("TOUCH_LEAK_SCALE", text, sizeof text) ? std::atoi(text) : 100;
    return percent > 0 ? static_cast<int>(static_cast<long long>(count) * percent / 100) : count;
}

BOOL CALLBACK CountOwnWindow(HWND window, LPARAM param)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId())
        ++*reinterpret_cast<int *>(param);
    return TRUE;
}

int OwnTopLevelWindows()
{
    int count = 0;
    EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

enum class Closing { Ok, Cancel, CancelWhileReading, CancelWhileHeld, Kinds };

// 200 openings at TOUCH_LEAK_SCALE=100 (the soak); the test's CMake entry
// sets the share CI runs.
constexpr int kFullOpenings = 200;

}  // namespace

// One opening, closed as `closing` says; false with a test failure when a step fails.
bool OpenAndClose(CplHost &host, Closing closing)
{
    SheetSession session(host);
    if (!session.WaitForSheet()) {
        ADD_FAILURE() << "no sheet";
        return false;
    }
    // The driver holds the reader's request until the sheet is cancelled.
    debug_sim::DriverMode driver(closing == Closing::CancelWhileHeld);
    if (closing == Closing::CancelWhileReading || closing == Closing::CancelWhileHeld) {
        if (!OpenDebugPage(session)) {
            ADD_FAILURE() << "no debug page";
            return false;
        }
        const size_t before = ThreadIds().size();
        session.Click(IDC_DEBUG_START);
        if (ThreadIds().size() <= before) {
            ADD_FAILURE() << "the reader did not start";
            return false;
        }
    }
    if (!session.Close(closing == Closing::Ok)) {
        ADD_FAILURE() << "the sheet did not close";
        return false;
    }
    host.Send(CPL_STOP, 0, session.inquiry().lData);
    host.Send(CPL_EXIT);
    return true;
}

TEST_F(AppletTest, OpeningAndClosingLeavesNothingBehind)
{
    UseFrame(65);
    CplHost host(CPlApplet);
    // One opening of each kind first: what the system keeps after the first
    // use (its own threads, loaded modules) is not the applet's.
    for (int kind = 0; kind < static_cast<int>(Closing::Kinds); ++kind)
        ASSERT_TRUE(OpenAndClose(host, static_cast<Closing>(kind)));
    WaitFor([] { return false; }, 500);

    SimHandles startHandles = {};
    ASSERT_TRUE(sim.HandlesOnceClosed(&startHandles));
    ASSERT_EQ(startHandles.open, 0u) << "handles left open on the driver before the run";
    const size_t startThreads = ThreadIds().size();
    const int startWindows = OwnTopLevelWindows();
    const DWORD startTick = GetTickCount();

    const int openings = Openings(kFullOpenings);
    int readersStarted = 0;
    for (int i = 0; i < openings; ++i) {
        const Closing closing = static_cast<Closing>(i % static_cast<int>(Closing::Kinds));
        ASSERT_TRUE(OpenAndClose(host, closing)) << "opening " << i;
        readersStarted += closing == Closing::CancelWhileReading || closing == Closing::CancelWhileHeld;
    }

    const double seconds = (GetTickCount() - startTick) / 1000.0;
    // Threads that ended may take a moment to leave the snapshot.
    WaitFor([&] { return ThreadIds().size() <= startThreads; }, 3000);
    SimHandles end = {};
    ASSERT_TRUE(sim.HandlesOnceClosed(&end));
    std::printf("%d openings (%d with the reader running) in %.1f s, %.2f s each; threads %zu -> %zu, "
                "windows %d -> %d; driver opens %lu, closes %lu, open now %lu\n",
                openings, readersStarted, seconds, openings ? seconds / openings : 0.0, startThreads,
                ThreadIds().size(), startWindows, OwnTopLevelWindows(), end.opened - startHandles.opened,
                end.closed - startHandles.closed, end.open);
    EXPECT_LE(ThreadIds().size(), startThreads) << "threads left behind";
    EXPECT_LE(OwnTopLevelWindows(), startWindows) << "windows left behind";
    EXPECT_EQ(end.open, 0u) << "driver handles left open";
    EXPECT_EQ(end.opened - startHandles.opened, end.closed - startHandles.closed);
    EXPECT_GE(end.opened - startHandles.opened, static_cast<unsigned long>(readersStarted))
        << "the openings did not reach the driver";
}
