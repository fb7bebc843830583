// The debug page's event reader against the simulated driver, in both of its
// modes: an event request that finds no event fails at once (an endless
// record keeps one always ready), or is held until one is pushed (a thread
// pushes them). For each: the driver's rate alone (before and after the
// page, since the machine's load varies), the events the page lists
// per second, their ratio, events sent against lines listed, and the longest
// time the page takes to answer a message meanwhile. Run through bench/run.sh.
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include "debug_sim.h"
#include "pages_fixture.h"
#include "sim_driver.h"

namespace {

const char kParameters[] = "System\\CurrentControlSet\\Services\\Zarvix\\Parameters";
constexpr DWORD kReadIrEvent = 0x9C40604C;
const BYTE kRecord[3] = {10, 20, 0};

double Now()
{
    LARGE_INTEGER freq, now;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&now);
    return 1000.0 * double(now.QuadPart) / double(freq.QuadPart);
}

// The sheet opens only with the driver's Parameters key; made if missing.
bool EnsureParameters(bool *made)
{
    HKEY key;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kParameters, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    *made = disposition == REG_CREATED_NEW_KEY;
    if (*made) {
        DWORD one = 1;
        RegSetValueExA(key, "COMPortX", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), sizeof one);
    }
    RegCloseKey(key);
    return true;
}

// Pushes `count` records as fast as the driver's queue takes them.
class Pusher {
public:
    Pusher(SimDriver &sim, int count)
        : thread_([this, &sim, count] {
              for (int i = 0; i < count; ++i) {
                  while (!sim.PushEvent(kRecord, 3))
                      SwitchToThread();  // the driver's queue is full
                  ++pushed;
              }
          })
    {
    }
    ~Pusher() { thread_.join(); }
    std::atomic<int> pushed{0};

private:
    std::thread thread_;
};

// Event requests per second on one open device, with nothing else in the
// way: synchronous, or overlapped as the page asks (`overlapped`).
double DriverAlone(SimDriver &sim, bool wait, int count, bool overlapped)
{
    HANDLE device = CreateFileA("\\\\.\\ZARVIX", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return 0;
    OVERLAPPED pending = {};
    pending.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int served = 0;
    double start = Now();
    {
        Pusher *pusher = wait ? new Pusher(sim, count) : nullptr;
        for (int i = 0; i < count; ++i) {
            BYTE out[3];
            DWORD returned = 0;
            if (!overlapped) {
                served += DeviceIoControl(device, kReadIrEvent, nullptr, 0, out, 3, &returned, nullptr) != FALSE;
                continue;
            }
            BOOL ok = DeviceIoControl(device, kReadIrEvent, nullptr, 0, out, 3, &returned, &pending);
            if (!ok && GetLastError() == ERROR_IO_PENDING)
                ok = GetOverlappedResult(device, &pending, &returned, TRUE);
            served += ok != FALSE;
        }
        delete pusher;
    }
    double ms = Now() - start;
    CloseHandle(pending.hEvent);
    CloseHandle(device);
    return served * 1000.0 / ms;
}

struct PageRun {
    long sent = 0, listed = 0;  // served by the driver and listed, once the page has caught up
    double rate = 0;            // events listed per second while reading
    double seconds = 0;
    double longestMs = 0, meanMs = 0;
    int probes = 0;
    double pageCpuMs = 0, readerCpuMs = 0;  // CPU time of the page's thread and of the reader while reading
};

double CpuMs(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    if (!thread || !GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return 0;
    auto ms = [](const FILETIME &t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

// Asks the page thread for an answer; the time it took.
double Probe(HWND page)
{
    DWORD_PTR answer = 0;
    double start = Now();
    SendMessageTimeoutW(page, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    return Now() - start;
}

// Fails at once: reads the endless record for `seconds`. Holds: lists
// `count` pushed records.
bool RunPage(SimDriver &sim, bool wait, double seconds, int count, PageRun *run)
{
    CplHost host(CPlApplet);
    SheetSession session(host);
    if (!session.WaitForSheet() || !OpenDebugPage(session)) {
        session.Close(false);
        return false;
    }
    HWND page = session.Page();
    HWND list = session.Control(IDC_EVENTS);
    auto listed = [&] { return static_cast<long>(SendMessageW(list, LB_GETCOUNT, 0, 0)); };
    double total = 0;
    auto probe = [&] {
        double ms = Probe(page);
        run->longestMs = ms > run->longestMs ? ms : run->longestMs;
        total += ms;
        ++run->probes;
        Sleep(10);
    };
    DWORD servedBefore = debug_sim::EventStats().served;
    HANDLE pageThread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetWindowThreadProcessId(page, nullptr));
    std::vector<DWORD> before = ThreadIds();
    double pageCpu = CpuMs(pageThread);
    double start = Now();
    session.Click(IDC_DEBUG_START);
    std::vector<DWORD> started = NewThreads(before, ThreadIds());
    HANDLE reader = started.size() == 1 ? OpenThread(THREAD_QUERY_INFORMATION, FALSE, started[0]) : nullptr;
    if (!wait) {
        while (Now() - start < seconds * 1000)
            probe();
        run->rate = listed() * 1000.0 / (Now() - start);
        run->readerCpuMs = CpuMs(reader);
        run->pageCpuMs = CpuMs(pageThread) - pageCpu;
    } else {
        Pusher pusher(sim, count);
        while (listed() < count && Now() - start < 120000)
            probe();
        run->rate = listed() * 1000.0 / (Now() - start);
        run->readerCpuMs = CpuMs(reader);
        run->pageCpuMs = CpuMs(pageThread) - pageCpu;
    }
    run->seconds = (Now() - start) / 1000.0;
    session.Click(IDC_DEBUG_STOP);
    if (reader)
        CloseHandle(reader);
    if (pageThread)
        CloseHandle(pageThread);
    for (int i = 0; i < 30; ++i)
        probe();  // what was read before the stop is still listed
    run->sent = static_cast<long>(debug_sim::EventStats().served - servedBefore);
    run->listed = listed();
    run->meanMs = run->probes ? total / run->probes : 0;
    session.Close(false);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? atof(argv[1]) : 5.0;
    int count = argc > 2 ? atoi(argv[2]) : 5000;
    SimDriver sim;
    bool made = false;
    if (!sim.ok() || !sim.UseFrame(65, 0x0203) || !EnsureParameters(&made)) {
        printf("simulated driver or registry not ready\n");
        return 1;
    }
    int result = 0;
    for (bool wait : {false, true}) {
        printf("%s:\n", wait ? "driver holds the request until an event comes (events pushed by a thread)"
                             : "driver fails at once when it has no event (an endless record)");
        debug_sim::SetEndlessEvent(wait ? nullptr : kRecord, wait ? 0 : 3);
        debug_sim::SetEventWait(wait);
        // The machine's load changes from moment to moment: the driver alone
        // is timed just before and just after the page, and the mean counts.
        const int aloneCount = wait ? count / 2 : 2000;
        double aloneBefore = DriverAlone(sim, wait, aloneCount, false);
        double aloneOverlapped = DriverAlone(sim, wait, aloneCount, true);
        PageRun run;
        bool opened = RunPage(sim, wait, seconds, count, &run);
        double aloneAfter = DriverAlone(sim, wait, aloneCount, false);
        double alone = (aloneBefore + aloneAfter) / 2;
        if (!opened) {
            printf("sheet or debug page did not open\n");
            result = 1;
        } else {
            printf("  driver alone: %.0f requests/s (%.0f before the page, %.0f after; overlapped, as the page "
                   "asks: %.0f)\n", alone, aloneBefore, aloneAfter, aloneOverlapped);
            printf("  page: %.0f events/s listed, ratio %.2f\n", run.rate, alone > 0 ? run.rate / alone : 0.0);
            printf("  events sent %ld, lines listed %ld (%s)\n", run.sent, run.listed,
                   run.sent == run.listed ? "equal" : "DIFFERENT");
            printf("  page answers while reading: %d probes, mean %.2f ms, longest %.2f ms\n", run.probes,
                   run.meanMs, run.longestMs);
            printf("  CPU while reading %.1f s: page thread %.0f ms, reader %.0f ms\n", run.seconds, run.pageCpuMs,
                   run.readerCpuMs);
        }
        debug_sim::SetEventWait(false);
        debug_sim::SetEndlessEvent(nullptr, 0);
    }
    if (made)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kParameters);
    return result;
}
