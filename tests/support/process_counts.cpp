/*
 * Gathers a process's handle count, thread count and memory use in the same way for this process
 * or another. Handles are counted from the system-wide handle list that NtQuerySystemInformation
 * returns. Threads come from a Toolhelp snapshot and memory from GetProcessMemoryInfo. Any part
 * that cannot be read keeps its default value from ProcessCounts.
 */
#include "process_counts.h"
#include <psapi.h>
#include <tlhelp32.h>
#include <cstdio>
#include <vector>

namespace {

// SystemExtendedHandleInformation: one entry per handle in the system.
constexpr ULONG kExtendedHandleInformation = 64;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

// This is the layout of one entry of the extended handle list, and only processId is read from it.
struct HandleEntry {
    PVOID object;
    ULONG_PTR processId;
    ULONG_PTR handleValue;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG handleAttributes;
    ULONG reserved;
};

struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    // A table of count entries follows the header; entries[1] marks only where the table starts.
    HandleEntry entries[1];
};

using QueryFn = LONG(WINAPI *)(ULONG, PVOID, ULONG, PULONG);

long CountHandles(DWORD pid)
{
    // The function is looked up once and kept for all later calls.
    static const QueryFn query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return -1;
    // The table grows between the calls while other processes run: retry larger.
    std::vector<BYTE> buffer(1 << 18);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        LONG status = query(kExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kInfoLengthMismatch) {
            // When the reported size is larger, it is used with 64 KiB spare for growth. Otherwise
            // the buffer doubles, for example from 256 KiB to 512 KiB.
            buffer.resize(needed > buffer.size() ? needed + 65536 : buffer.size() * 2);
            continue;
        }
        // Any other negative status is a failure, and the count is then reported as not readable.
        if (status < 0)
            return -1;
        const HandleTable *table = reinterpret_cast<const HandleTable *>(buffer.data());
        long count = 0;
        for (ULONG_PTR i = 0; i < table->count; ++i)
            count += table->entries[i].processId == pid;
        return count;
    }
    // Eight size mismatches in a row leave the count unreadable.
    return -1;
}

long CountThreads(DWORD pid)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    long count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == pid;
    CloseHandle(snapshot);
    return count;
}

}  // namespace

ProcessCounts CountProcess(DWORD pid)
{
    ProcessCounts counts;
    // The pseudo handle for this process: a real one would count itself.
    HANDLE process = pid == GetCurrentProcessId()
                         ? GetCurrentProcess()
                         : OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (process) {
        PROCESS_MEMORY_COUNTERS memory = {};
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
            // Each byte count becomes KiB rounded down. If the process cannot be opened, both stay
            // 0 and ok() is false.
            counts.residentKiB = memory.WorkingSetSize / 1024;
            counts.privateKiB = memory.PagefileUsage / 1024;
        }
    }
    counts.threads = CountThreads(pid);
    counts.handles = CountHandles(pid);
    // Only a handle opened here is closed; the pseudo handle needs no closing.
    if (process && process != GetCurrentProcess())
        CloseHandle(process);
    return counts;
}

std::string Describe(const ProcessCounts &counts)
{
    char text[128];
    // snprintf cuts off text longer than the 128-byte buffer instead of writing past it.
    std::snprintf(text, sizeof text, "handles %ld, threads %ld, resident %lu KiB, private %lu KiB", counts.handles,
                  counts.threads, static_cast<unsigned long>(counts.residentKiB),
                  static_cast<unsigned long>(counts.privateKiB));
    return text;
}
