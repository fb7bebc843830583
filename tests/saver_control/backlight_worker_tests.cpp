// The saver's request thread with a stand-in for the driver request: the
// one who queues never waits, the order holds, and closing cuts the pauses.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include <cstring>
#include <new>

#include "backlight_worker.h"

namespace {
struct Sent {
    BYTE value;
    DWORD done;  // tick count when the request returned
};
std::vector<Sent> g_sent;  // written by the worker, read once it is idle
DWORD g_requestMs = 0;

BOOL SlowRequest(BYTE value)
{
    Sleep(g_requestMs);
    g_sent.push_back({value, GetTickCount()});
    return TRUE;
}

constexpr UINT kFirstDone = WM_APP + 10, kSecondDone = WM_APP + 11, kThirdDone = WM_APP + 12;

// The done messages as they arrive, with their tick count.
std::vector<std::pair<UINT, DWORD>> g_reports;
LRESULT CALLBACK ReportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= kFirstDone && message <= kThirdDone) {
        g_reports.push_back({message, GetTickCount()});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class ReportWindow {
public:
    ReportWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ReportProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BacklightWorkerReports";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }
    ~ReportWindow() { DestroyWindow(hwnd); }
    void Pump(DWORD ms)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(5);
        }
    }
    HWND hwnd = nullptr;
};

BacklightJob Job(BYTE value, DWORD settleMs, UINT done)
{
    BacklightJob job;
    job.intensity = value;
    job.settleMs = settleMs;
    job.doneMessage = done;
    return job;
}
BacklightJob Restore()
{
    BacklightJob job;
    job.restore = true;
    job.doneMessage = kThirdDone;
    return job;
}
}  // namespace

class Worker : public ::testing::Test {
protected:
    ReportWindow reports;
    void SetUp() override
    {
        ASSERT_NE(reports.hwnd, nullptr);
        g_sent.clear();
        g_reports.clear();
    }
};

TEST_F(Worker, QueuesWithoutWaitingAndKeepsTheOrderAndTheSettling)
{
    g_requestMs = 300;
    BacklightWorker worker(SlowRequest);
    ASSERT_TRUE(worker.Start(reports.hwnd, 0));
    DWORD start = GetTickCount();
    worker.Post(Job(32, 0, kFirstDone));
    worker.Post(Job(0, 200, kSecondDone));
    worker.Post(Job(0, 0, 0));
    // Waiting for the driver would take the first request's 300 ms.
    EXPECT_LT(GetTickCount() - start, 150u) << "the poster must not wait for the driver";
    ASSERT_TRUE(worker.Finish(5000));
    reports.Pump(100);

    ASSERT_EQ(g_sent.size(), 3u);
    EXPECT_EQ(g_sent[0].value, 32);
    EXPECT_EQ(g_sent[1].value, 0);
    EXPECT_EQ(g_sent[2].value, 0);
    // One request after the other, each a whole request time apart, the
    // third only after the second one's settling.
    EXPECT_GE(g_sent[1].done - g_sent[0].done, 290u);
    EXPECT_GE(g_sent[2].done - g_sent[1].done, 290u + 190u);
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0].first, kFirstDone);
    EXPECT_EQ(g_reports[1].first, kSecondDone);
    EXPECT_GE(g_reports[1].second - g_sent[1].done, 190u) << "reported only after the settling";
    EXPECT_FALSE(worker.RestoreQueued());
}

TEST_F(Worker, ARestoreCutsThePausesOfTheJobsAheadOfIt)
{
    g_requestMs = 300;
    BacklightWorker worker(SlowRequest);
    ASSERT_TRUE(worker.Start(reports.hwnd, 0));
    DWORD start = GetTickCount();
    worker.Post(Job(0, 2000, kFirstDone));
    worker.Post(Job(0, 0, kSecondDone));
    worker.Post(Restore());
    EXPECT_TRUE(worker.RestoreQueued());
    ASSERT_TRUE(worker.Finish(5000));
    DWORD took = GetTickCount() - start;
    reports.Pump(100);

    // Every request still goes out, in order, but none waits to settle.
    ASSERT_EQ(g_sent.size(), 3u);
    EXPECT_EQ(g_sent[0].value, 0);
    EXPECT_EQ(g_sent[1].value, 0);
    EXPECT_EQ(g_sent[2].value, 64);
    EXPECT_LT(took, 3 * 300u + 600u);
    ASSERT_EQ(g_reports.size(), 1u) << "the closing window hears only of the restore";
    EXPECT_EQ(g_reports[0].first, kThirdDone);
}

TEST_F(Worker, FinishGivesUpOnARequestThatHangs)
{
    g_requestMs = 1500;
    BacklightWorker worker(SlowRequest);
    ASSERT_TRUE(worker.Start(reports.hwnd, 0));
    worker.Post(Job(0, 0, 0));
    DWORD start = GetTickCount();
    EXPECT_FALSE(worker.Finish(200));
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 190u);
    EXPECT_LT(waited, 800u);
    EXPECT_TRUE(worker.Finish(5000));  // the worker must not outlive this test's stand-in
    EXPECT_EQ(g_sent.size(), 1u);
}

namespace {
HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

constexpr UINT kRunMessage = WM_APP + 20;
BacklightWorker *g_fallback = nullptr;
DWORD g_runAt = 0;  // tick count when the window ran the queue

// The window's side of the fallback: its run message runs the queue.
LRESULT CALLBACK FallbackProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunMessage && g_fallback != nullptr) {
        g_runAt = GetTickCount();
        g_fallback->RunQueued();
        return 0;
    }
    return ReportProc(window, message, wParam, lParam);
}

// Each request fails for the first `g_failures`, taking g_requestMs each.
int g_failures = 0;
BOOL FailingRequest(BYTE value)
{
    SlowRequest(value);
    return g_failures-- > 0 ? FALSE : TRUE;
}
}  // namespace

// Without its thread (it could not start) the worker never makes a request
// in the call that queues it, which may be a low-level hook's (the system
// waits for those only a few hundred milliseconds): the window's run
// message makes them, and the restore is tried again there as usual.
TEST_F(Worker, WithoutAThreadTheWindowRunsTheJobsAfterTheQueuingCall)
{
    g_requestMs = 150;
    g_failures = 2;  // the restore's third try succeeds, some 400 ms in
    BacklightWorker worker(FailingRequest, 2000, NoThread);
    g_fallback = &worker;
    SetWindowLongPtrW(reports.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FallbackProc));
    EXPECT_FALSE(worker.Start(reports.hwnd, kRunMessage));

    const DWORD start = GetTickCount();
    worker.Post(Restore());
    const DWORD queued = GetTickCount();
    EXPECT_LT(queued - start, 50u) << "the queuing call waited for the driver";
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(worker.RestoreQueued());
    EXPECT_TRUE(worker.JobsWaitForWindow());

    for (DWORD from = GetTickCount(); g_reports.empty() && GetTickCount() - from < 5000;)
        reports.Pump(20);
    ASSERT_NE(g_runAt, 0u) << "the window never ran the queue";
    ASSERT_EQ(g_sent.size(), 3u);
    for (const Sent &s : g_sent)
        EXPECT_EQ(s.value, 64);
    EXPECT_GE(g_sent.front().done, g_runAt) << "a request was made before the window ran the queue";
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].first, kThirdDone);
    EXPECT_FALSE(worker.JobsWaitForWindow());
    g_fallback = nullptr;
}

// A job still queued when the run ends (the window went first) is done by
// Finish, as the program does after its loop.
TEST_F(Worker, WithoutAThreadFinishRunsWhatIsLeft)
{
    g_requestMs = 0;
    BacklightWorker worker(SlowRequest, 2000, NoThread);
    EXPECT_FALSE(worker.Start(nullptr, kRunMessage));
    worker.Post(Job(32, 0, 0));
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(worker.Finish(0));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].value, 32);
}

namespace {
HANDLE g_entered, g_release;
BOOL HeldRequest(BYTE value)
{
    SetEvent(g_entered);
    WaitForSingleObject(g_release, 5000);
    g_sent.push_back({value, GetTickCount()});
    return TRUE;
}
}  // namespace

// A request the driver does not answer outlives the worker: the destructor
// gives up waiting, and the thread, once let go, uses nothing of the object
// (its memory is overwritten here) and still reports.
TEST_F(Worker, AThreadThatOutlivesTheWorkerUsesNothingOfIt)
{
    g_entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    alignas(BacklightWorker) unsigned char memory[sizeof(BacklightWorker)];
    BacklightWorker *worker = new (memory) BacklightWorker(HeldRequest, 100);
    ASSERT_TRUE(worker->Start(reports.hwnd, 0));
    worker->Post(Job(0, 0, kFirstDone));
    ASSERT_EQ(WaitForSingleObject(g_entered, 2000), WAIT_OBJECT_0);
    DWORD start = GetTickCount();
    worker->~BacklightWorker();
    EXPECT_LT(GetTickCount() - start, 1000u);
    memset(memory, 0xCC, sizeof memory);
    SetEvent(g_release);
    for (DWORD from = GetTickCount(); g_reports.empty() && GetTickCount() - from < 2000;)
        reports.Pump(20);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].first, kFirstDone);
    EXPECT_EQ(g_sent.size(), 1u);
    CloseHandle(g_entered);
    CloseHandle(g_release);
}
