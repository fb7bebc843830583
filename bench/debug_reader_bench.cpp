// The debug page's event reader against a simulated driver that always has
// an event ready: events listed per second, and the longest time the page
// takes to answer a message meanwhile. Run through bench/run.sh.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include "debug_sim.h"
#include "pages_fixture.h"
#include "sim_driver.h"

namespace {

const char kParameters[] = "System\\CurrentControlSet\\Services\\Zarvix\\Parameters";

double Ms(const LARGE_INTEGER &from, const LARGE_INTEGER &to, const LARGE_INTEGER &freq)
{
    return 1000.0 * double(to.QuadPart - from.QuadPart) / double(freq.QuadPart);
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

}  // namespace

int main(int argc, char **argv)
{
    double seconds = argc > 1 ? atof(argv[1]) : 5.0;
    SimDriver sim;
    bool made = false;
    if (!sim.ok() || !sim.UseFrame(65, 0x0203) || !EnsureParameters(&made)) {
        printf("simulated driver or registry not ready\n");
        return 1;
    }
    const BYTE record[3] = {10, 20, 0};
    debug_sim::SetEndlessEvent(record, 3);
    {
        // The driver alone: back-to-back event requests on one open device.
        HANDLE device = CreateFileA("\\\\.\\ZARVIX", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        LARGE_INTEGER freq, t0, t1;
        QueryPerformanceFrequency(&freq);
        QueryPerformanceCounter(&t0);
        int served = 0;
        for (int i = 0; i < 2000; ++i) {
            BYTE out[3];
            DWORD returned = 0;
            served += DeviceIoControl(device, 0x9C40604C, nullptr, 0, out, 3, &returned, nullptr) != FALSE;
        }
        QueryPerformanceCounter(&t1);
        CloseHandle(device);
        printf("driver alone: %d requests in %.1f ms = %.0f requests/s\n", served, Ms(t0, t1, freq),
               served * 1000.0 / Ms(t0, t1, freq));
    }
    int result = 1;
    {
        CplHost host(CPlApplet);
        SheetSession session(host);
        if (session.WaitForSheet() && OpenDebugPage(session)) {
            HWND page = session.Page();
            HWND list = session.Control(IDC_EVENTS);
            LARGE_INTEGER freq, start, now, t0, t1;
            QueryPerformanceFrequency(&freq);
            session.Click(IDC_DEBUG_START);
            QueryPerformanceCounter(&start);
            double longest = 0, total = 0;
            int probes = 0;
            for (now = start; Ms(start, now, freq) < seconds * 1000; QueryPerformanceCounter(&now)) {
                DWORD_PTR answer = 0;
                QueryPerformanceCounter(&t0);
                SendMessageTimeoutW(page, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
                QueryPerformanceCounter(&t1);
                double ms = Ms(t0, t1, freq);
                longest = ms > longest ? ms : longest;
                total += ms;
                ++probes;
                Sleep(10);
            }
            LRESULT listed = SendMessageW(list, LB_GETCOUNT, 0, 0);
            QueryPerformanceCounter(&now);
            session.Click(IDC_DEBUG_STOP);
            double elapsed = Ms(start, now, freq) / 1000.0;
            printf("events listed: %ld in %.2f s = %.0f events/s\n", static_cast<long>(listed), elapsed,
                   double(listed) / elapsed);
            printf("page answers while reading: %d probes, mean %.2f ms, longest %.2f ms\n", probes,
                   probes ? total / probes : 0.0, longest);
            result = 0;
        } else {
            printf("sheet or debug page did not open\n");
        }
        session.Close(false);
    }
    debug_sim::SetEndlessEvent(nullptr, 0);
    if (made)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kParameters);
    return result;
}
