// Requests per second through Pellux.dll (SetBuzzerLength) against the same
// request issued directly (open, DeviceIoControl, close), in one run.
#include <windows.h>
#include <cstdio>

namespace {

// The library entry gets the same length (5) that Direct sends, and a zero return is treated as a
// failed request, which stops the run.
typedef int(__cdecl *SetBuzzerLengthFn)(unsigned);

// One complete request made by hand: it opens the device, sends a one-byte length of 5 and closes
// the device, so every call pays for an open and a close. Returns false when the open fails or
// DeviceIoControl reports failure.
bool Direct()
{
    HANDLE device = CreateFileA("\\\\.\\ZARVIX", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return false;
    BYTE length = 5;
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(device, 0x9C40A018, &length, 1, nullptr, 0, &returned, nullptr);
    // The handle is closed before the result is returned, so a failed request still releases it.
    CloseHandle(device);
    return ok != 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // The count is used in whole blocks of 50. The default 5000 gives 100 blocks per round, so 3
    // rounds give done = 15000 requests for each side.
    int count = argc > 1 ? atoi(argv[1]) : 5000;
    int rounds = argc > 2 ? atoi(argv[2]) : 3;
    HMODULE lib = LoadLibraryA("pellux.dll");
    // GetProcAddress returns a FARPROC, which is converted through void * to the typed entry.
    SetBuzzerLengthFn setBuzzer =
        lib ? reinterpret_cast<SetBuzzerLengthFn>(reinterpret_cast<void *>(GetProcAddress(lib, "SetBuzzerLength")))
            : nullptr;
    if (!setBuzzer) {
        std::printf("pellux.dll or SetBuzzerLength missing\n");
        return 1;
    }
    // The counters are in ticks, and freq is the number of ticks per second used to turn them into
    // a rate.
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    // Short alternating blocks, so that changes in the machine's load hit both alike.
    const int block = 50;
    LONGLONG libTicks = 0, directTicks = 0;
    int done = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each block times 50 library calls and then 50 direct calls. Only the time spent inside
        // each loop goes into its own total.
        for (int b = 0; b < count / block; ++b) {
            QueryPerformanceCounter(&t0);
            for (int i = 0; i < block; ++i)
                if (!setBuzzer(5)) { std::printf("library request failed\n"); return 1; }
            QueryPerformanceCounter(&t1);
            libTicks += t1.QuadPart - t0.QuadPart;
            QueryPerformanceCounter(&t0);
            for (int i = 0; i < block; ++i)
                if (!Direct()) { std::printf("direct request failed\n"); return 1; }
            QueryPerformanceCounter(&t1);
            directTicks += t1.QuadPart - t0.QuadPart;
            done += block;
        }
    }
    // Rate = requests / (ticks / freq). For example, 15000 requests in 30,000,000 ticks at
    // 10,000,000 ticks/s take 3 s, which gives 5000 requests/s.
    double viaLib = done * double(freq.QuadPart) / double(libTicks);
    double direct = done * double(freq.QuadPart) / double(directTicks);
    // A ratio above 1 means the direct path handled more requests per second than the library.
    std::printf("%d requests each: library %.0f requests/s, direct %.0f requests/s, direct/library %.3f\n", done,
                viaLib, direct, direct / viaLib);
    return 0;
}
