#include "recorders.h"

SerialLog g_serial;
DeviceLog g_devices;
InstallLog g_install;

namespace {
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;  // what a cancelled request ends with

// A call that does not return, as on a port whose driver never answers it.
void Block(HANDLE port, const char *call)
{
    if (!port || port != g_serial.failHandle || g_serial.block != call)
        return;
    InterlockedIncrement(&g_serial.blocked);
    Sleep(g_serial.blockMs);
    InterlockedIncrement(&g_serial.unblocked);
}

HANDLE WINAPI Open(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how, DWORD flags,
                   HANDLE templ)
{
    g_serial.opened.push_back(path);
    g_serial.openedAt.push_back(GetTickCount());
    if (g_serial.failPath == path && g_serial.block == "Open") {
        InterlockedIncrement(&g_serial.blocked);
        Sleep(g_serial.blockMs);
        InterlockedIncrement(&g_serial.unblocked);
    }
    if (g_serial.refuse == path) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE port = CreateFileA(path, access, share, sa, how, flags, templ);
    if (!g_serial.failPath.empty() && g_serial.failPath == path && port != INVALID_HANDLE_VALUE) {
        g_serial.failHandle = port;
        ++g_serial.failOpened;
    }
    return port;
}
// True when this use of `call` on `port` is to fail.
bool Failing(HANDLE port, const char *call)
{
    if (!port || port != g_serial.failHandle || g_serial.fail != call || ++g_serial.failUses < g_serial.failFrom)
        return false;
    SetLastError(ERROR_GEN_FAILURE);
    return true;
}
BOOL WINAPI GetState(HANDLE port, LPDCB dcb)
{
    Block(port, "GetState");
    return Failing(port, "GetState") ? FALSE : GetCommState(port, dcb);
}
BOOL WINAPI SetState(HANDLE port, LPDCB dcb)
{
    g_serial.states.push_back(*dcb);
    Block(port, "SetState");
    return Failing(port, "SetState") ? FALSE : SetCommState(port, dcb);
}
BOOL WINAPI GetTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts)
{
    return Failing(port, "GetTimeouts") ? FALSE : GetCommTimeouts(port, timeouts);
}
BOOL WINAPI SetTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts)
{
    g_serial.timeouts.push_back(*timeouts);
    return Failing(port, "SetTimeouts") ? FALSE : SetCommTimeouts(port, timeouts);
}
// A request that is never started and never completes.
BOOL Pending(LPOVERLAPPED io)
{
    g_serial.hung = io;
    g_serial.hungAt = GetTickCount();
    io->Internal = STATUS_PENDING;
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}
BOOL WINAPI Read(HANDLE port, LPVOID buffer, DWORD size, LPDWORD count, LPOVERLAPPED io)
{
    if (Failing(port, "Read"))
        return g_serial.hangs ? Pending(io) : FALSE;
    return ReadFile(port, buffer, size, count, io);
}
BOOL WINAPI Write(HANDLE port, LPCVOID bytes, DWORD size, LPDWORD count, LPOVERLAPPED io)
{
    if (Failing(port, "Write"))
        return g_serial.hangs ? Pending(io) : FALSE;
    if (port && port == g_serial.failHandle)
        ++g_serial.failWrites;
    return WriteFile(port, bytes, size, count, io);
}
BOOL WINAPI Cancel(HANDLE port, LPOVERLAPPED io)
{
    if (!port || port != g_serial.failHandle)
        return Win32SerialApi().Cancel(port, io);
    ++g_serial.cancels;
    g_serial.cancelled = io;
    Block(port, "Cancel");
    // Only the late request's own record ends it.
    if (g_serial.hung != nullptr && g_serial.hung == io && g_serial.cancelCompletes) {
        io->Internal = kStatusCancelled;
        io->InternalHigh = 0;
        SetEvent(io->hEvent);
    }
    return Win32SerialApi().Cancel(port, io);
}
BOOL WINAPI ClearError(HANDLE port, LPDWORD errors, LPCOMSTAT status)
{
    Block(port, "ClearError");
    return ClearCommError(port, errors, status);
}
BOOL WINAPI Purge(HANDLE port, DWORD flags)
{
    Block(port, "Purge");
    return PurgeComm(port, flags);
}
HANDLE WINAPI StartThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack, LPTHREAD_START_ROUTINE entry, LPVOID parameter,
                          DWORD flags, LPDWORD id)
{
    if (++g_serial.threads == g_serial.refuseThreadFrom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return CreateThread(sa, stack, entry, parameter, flags, id);
}
BOOL WINAPI Close(HANDLE handle)
{
    Block(handle, "Close");
    // The next port may get the same handle value.
    if (handle && handle == g_serial.failHandle) {
        g_serial.failHandle = nullptr;
        ++g_serial.failClosed;
        g_serial.failClosedAt = GetTickCount();
    }
    return CloseHandle(handle);
}

SP_PROPCHANGE_PARAMS g_pending;
std::string Instance(HDEVINFO set, PSP_DEVINFO_DATA device)
{
    char id[256] = "";
    SetupDiGetDeviceInstanceIdA(set, device, id, sizeof id, nullptr);
    return id;
}
BOOL WINAPI SetParams(HDEVINFO, PSP_DEVINFO_DATA, PSP_CLASSINSTALL_HEADER header, DWORD size)
{
    if (size >= sizeof g_pending)
        g_pending = *reinterpret_cast<SP_PROPCHANGE_PARAMS *>(header);
    return TRUE;
}
BOOL WINAPI CallInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device)
{
    DeviceCall call = {function, 0, 0, 0, Instance(set, device)};
    if (function == DIF_PROPERTYCHANGE) {
        call.state = g_pending.StateChange;
        call.scope = g_pending.Scope;
        call.profile = g_pending.HwProfile;
        g_devices.calls.push_back(call);
        return TRUE;
    }
    g_devices.calls.push_back(call);
    if (function == DIF_REMOVE && g_devices.failRemove) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return SetupDiCallClassInstaller(function, set, device);
}

BOOL WINAPI Update(HWND window, LPCSTR id, LPCSTR inf, DWORD flags, PBOOL restart)
{
    g_install.calls.push_back({"update", id, inf, flags, window});
    if (g_install.failUpdate) {
        SetLastError(ERROR_NO_SUCH_DEVINST);
        return FALSE;
    }
    return Win32InstallApi().UpdateDriver(window, id, inf, flags, restart);
}
BOOL WINAPI Copy(PCSTR source, PCSTR location, DWORD media, DWORD style, PSTR dest, DWORD size, PDWORD need,
                 PSTR *part)
{
    g_install.calls.push_back({"copy", source, location ? location : "", media | (style << 8), nullptr});
    BOOL ok = Win32InstallApi().CopyOEMInf(source, location, media, style, dest, size, need, part);
    if (ok && dest)
        g_install.staged.push_back(dest);
    return ok;
}
BOOL WINAPI Delete(LPCSTR path)
{
    g_install.calls.push_back({"delete", path, "", 0, nullptr});
    return DeleteFileA(path);
}
}

const SerialApi kRecordingSerial = {Open,       GetState, SetState, GetTimeouts, SetTimeouts,
                                    ClearError, Purge,    Read,     Write,       GetOverlappedResult,
                                    Cancel,     Close,    StartThread};
const DeviceApi kRecordingDevices = {SetParams, CallInstaller, nullptr};
const InstallApi kRecordingInstall = {Update, Copy, Delete};
