// The Win32 calls the detection makes on a port, behind a table so that a
// test can see what is asked of the port (a pty under Wine does not keep
// every setting) and the applet can reuse the detection unchanged.
#pragma once
#include <windows.h>

struct SerialApi {
    HANDLE(WINAPI *Open)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    BOOL(WINAPI *GetState)(HANDLE, LPDCB);
    BOOL(WINAPI *SetState)(HANDLE, LPDCB);
    BOOL(WINAPI *GetTimeouts)(HANDLE, LPCOMMTIMEOUTS);
    BOOL(WINAPI *SetTimeouts)(HANDLE, LPCOMMTIMEOUTS);
    BOOL(WINAPI *ClearError)(HANDLE, LPDWORD, LPCOMSTAT);
    BOOL(WINAPI *Purge)(HANDLE, DWORD);
    BOOL(WINAPI *Read)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI *Write)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI *Result)(HANDLE, LPOVERLAPPED, LPDWORD, BOOL);
    BOOL(WINAPI *Cancel)(HANDLE);
    BOOL(WINAPI *Close)(HANDLE);
};

// A port's driver that never completes a request (an adapter pulled out)
// must not hold up the search: past its port timeout and this margin a
// write or a read is cancelled, and the cancel is waited for this long.
// A stuck request thus costs a port 1.5 s at most.
constexpr DWORD kStuckMarginMs = 900;
constexpr DWORD kCancelWaitMs = 500;

// The real calls.
const SerialApi &Win32SerialApi();

// The line settings and timeouts applied to a port before the query.
void ApplyLineSettings(DCB *dcb);
void ApplyPortTimeouts(COMMTIMEOUTS *timeouts);
// Before each character: the read constant, the two write fields.
void ApplyCharTimeouts(COMMTIMEOUTS *timeouts, DWORD readTimeoutMs);
