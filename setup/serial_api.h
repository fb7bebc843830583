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
    // Cancels the one request of this record.
    BOOL(WINAPI *Cancel)(HANDLE, LPOVERLAPPED);
    BOOL(WINAPI *Close)(HANDLE);
    // Starts the thread a port is checked on.
    HANDLE(WINAPI *StartThread)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);
};

// The real calls.
const SerialApi &Win32SerialApi();

// The line settings and timeouts applied to a port before the query.
void ApplyLineSettings(DCB *dcb);
void ApplyPortTimeouts(COMMTIMEOUTS *timeouts);
// Before each character: the read constant, the two write fields.
void ApplyCharTimeouts(COMMTIMEOUTS *timeouts, DWORD readTimeoutMs);
