// The debug page's event reader against the simulated driver, in both of its
// modes: an event request that finds no event fails at once (an endless
// record keeps one always ready), or is held until one is pushed (a thread
// pushes them as fast as the driver's queue takes them). For each: the
// driver's rate alone, the events the page lists per second, their ratio,
// events sent against lines listed, and the longest time the page takes to
// answer a message meanwhile.
//
// The machine's speed drifts by a fifth from second to second, so the two are
// measured in turns: rounds of the driver alone (half synchronous, half
// overlapped as the page asks), then the page, with the sheet kept open.
// The page's rate is taken once it reads steadily, so that starting its
// thread and opening the device are not counted as reading.
// Usage (through bench/run.sh): debug_reader_bench [seconds [rounds]],
// 20 rounds of a second by default.
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

std::atomic<bool> g_pushFailed{false};

// Keeps the driver's queue filled, until destroyed: as many records as it
// takes in one push, as a frame's bytes come in chunks, then a few
// milliseconds' rest while the reader empties it (64 records last over 20 ms
// of reading). Standing in for the frame so takes little of the processor
// time and the driver's attention that the reader and the page need (a real
// frame takes none of them); pushing one record at a time, or retrying a full
// queue at once, flooded the driver exactly when the reader was the slower side.
class Pusher {
public:
    explicit Pusher(SimDriver &sim)
        : thread_([this, &sim] {
              BYTE chunk[SIM_EVENT_MAX * 3];
              for (int i = 0; i < SIM_EVENT_MAX; ++i)
                  memcpy(chunk + 3 * i, kRecord, 3);
              while (!stop_) {
                  int taken = sim.PushEvents(chunk, 3, SIM_EVENT_MAX);
                  if (taken < 0) {
                      // Nothing would end the requests held for an event.
                      g_pushFailed = true;
                      debug_sim::SetEventWait(false);
                      return;
                  }
                  if (taken < SIM_EVENT_MAX)
                      Sleep(4);  // full
              }
          })
    {
    }
    ~Pusher()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Requests served and the milliseconds they took, summed over rounds.
struct Tally {
    double served = 0, ms = 0;
    double Rate() const { return ms > 0 ? served * 1000.0 / ms : 0; }
};

// Event requests on one open device for `windowMs`, with nothing else in the
// way: synchronous, or overlapped as the page asks (`overlapped`).
bool DriverAlone(SimDriver &sim, bool wait, double windowMs, bool overlapped, Tally *tally)
{
    HANDLE device = CreateFileA("\\\\.\\ZARVIX", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED pending = {};
    pending.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int served = 0;
    double start = Now(), ms = 0;
    {
        // Stopped only after the last request, which would otherwise wait.
        std::unique_ptr<Pusher> pusher(wait ? new Pusher(sim) : nullptr);
        while ((ms = Now() - start) < windowMs) {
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
    }
    CloseHandle(pending.hEvent);
    CloseHandle(device);
    tally->served += served;
    tally->ms += ms;
    return true;
}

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

struct PageRun {
    Tally listed;               // lines listed while the page read steadily
    long sent = 0, shown = 0;   // served by the driver and listed, once the page had caught up
    long held = 0;              // of the page's requests, those the driver held until an event came
    double longestMs = 0, totalMs = 0;
    int probes = 0;
    double pageCpuMs = 0, readerCpuMs = 0;  // CPU time of the page's thread and of the readers while reading
};

// One round of the page: Start, a moment to settle, `windowMs` of steady
// reading, Stop, and the lines counted once all is shown.
bool PageRound(SimDriver &sim, bool wait, double windowMs, SheetSession &session, PageRun *run)
{
    HWND page = session.Page();
    HWND list = session.Control(IDC_EVENTS);
    auto listed = [&] { return static_cast<long>(SendMessageW(list, LB_GETCOUNT, 0, 0)); };
    auto probe = [&] {
        double ms = Probe(page);
        run->longestMs = ms > run->longestMs ? ms : run->longestMs;
        run->totalMs += ms;
        ++run->probes;
        // Each probe costs the page a wake-up and Wine's server a few
        // requests that the driver alone never pays; 50 a second still
        // catch any stall that matters.
        Sleep(20);
    };
    SimEventStats statsBefore = debug_sim::EventStats();
    HANDLE pageThread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, GetWindowThreadProcessId(page, nullptr));
    std::vector<DWORD> before = ThreadIds();
    session.Click(IDC_DEBUG_START);
    std::vector<DWORD> started = NewThreads(before, ThreadIds());
    HANDLE reader = started.size() == 1 ? OpenThread(THREAD_QUERY_INFORMATION, FALSE, started[0]) : nullptr;
    {
        std::unique_ptr<Pusher> pusher(wait ? new Pusher(sim) : nullptr);
        double settle = Now();
        while (Now() - settle < 200)
            probe();
        double pageCpu = CpuMs(pageThread), readerCpu = CpuMs(reader);
        long first = listed();
        double start = Now();
        while (Now() - start < windowMs)
            probe();
        run->listed.served += listed() - first;
        run->listed.ms += Now() - start;
        run->pageCpuMs += CpuMs(pageThread) - pageCpu;
        run->readerCpuMs += CpuMs(reader) - readerCpu;
    }
    session.Click(IDC_DEBUG_STOP);
    if (reader)
        CloseHandle(reader);
    if (pageThread)
        CloseHandle(pageThread);
    // What was read before the stop is still listed; in the waiting mode the
    // records left in the driver's queue wait for the next round.
    for (int i = 0; i < 20; ++i)
        probe();
    SimEventStats stats = debug_sim::EventStats();
    run->sent += static_cast<long>(stats.served - statsBefore.served);
    run->held += static_cast<long>(stats.held - statsBefore.held);
    run->shown += listed();
    return !started.empty();
}

}  // namespace

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? atof(argv[1]) : 20.0;
    int rounds = argc > 2 ? atoi(argv[2]) : 20;
    if (rounds < 1)
        rounds = 1;
    const double windowMs = seconds * 1000.0 / rounds;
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
        CplHost host(CPlApplet);
        SheetSession session(host);
        bool opened = session.WaitForSheet() && OpenDebugPage(session);
        Tally plain, overlapped;
        PageRun run;
        for (int round = 0; opened && round < rounds; ++round) {
            opened = DriverAlone(sim, wait, windowMs / 2, false, &plain) &&
                     DriverAlone(sim, wait, windowMs / 2, true, &overlapped) &&
                     PageRound(sim, wait, windowMs, session, &run);
        }
        session.Close(false);
        if (!opened) {
            printf("sheet or debug page did not open\n");
            result = 1;
        } else {
            // Both ways of asking, half the time each, make the driver's rate.
            Tally both = {plain.served + overlapped.served, plain.ms + overlapped.ms};
            double alone = both.Rate();
            printf("  driver alone: %.0f requests/s (synchronous %.0f, overlapped as the page asks %.0f; %d "
                   "rounds of %.1f s each)\n", alone, plain.Rate(), overlapped.Rate(), rounds, windowMs / 1000);
            printf("  page: %.0f events/s listed, ratio %.2f (%d rounds of %.1f s each)\n", run.listed.Rate(),
                   alone > 0 ? run.listed.Rate() / alone : 0.0, rounds, windowMs / 1000);
            printf("  events sent %ld, lines listed %ld (%s); requests held until an event came: %ld\n", run.sent,
                   run.shown, run.sent == run.shown ? "equal" : "DIFFERENT", run.held);
            printf("  page answers while reading: %d probes, mean %.2f ms, longest %.2f ms\n", run.probes,
                   run.probes ? run.totalMs / run.probes : 0.0, run.longestMs);
            printf("  CPU while reading %.1f s: page thread %.0f ms, reader %.0f ms\n", run.listed.ms / 1000,
                   run.pageCpuMs, run.readerCpuMs);
        }
        debug_sim::SetEventWait(false);
        debug_sim::SetEndlessEvent(nullptr, 0);
    }
    if (made)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kParameters);
    if (g_pushFailed) {
        printf("the simulated driver refused the pushed records: the figures of the waiting mode are void\n");
        result = 1;
    }
    return result;
}
