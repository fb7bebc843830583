#include "recorders.h"

SerialLog g_serial;
DeviceLog g_devices;
InstallLog g_install;

namespace {
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;  // what a cancelled request ends with

HANDLE WINAPI Open(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how, DWORD flags,
                   HANDLE templ)
{
    g_serial.opened.push_back(path);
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
    return Failing(port, "GetState") ? FALSE : GetCommState(port, dcb);
}
BOOL WINAPI SetState(HANDLE port, LPDCB dcb)
{
    g_serial.states.push_back(*dcb);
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
    return WriteFile(port, bytes, size, count, io);
}
BOOL WINAPI Cancel(HANDLE port)
{
    if (!port || port != g_serial.failHandle)
        return CancelIo(port);
    ++g_serial.cancels;
    if (g_serial.hung != nullptr && g_serial.cancelCompletes) {
        g_serial.hung->Internal = kStatusCancelled;
        g_serial.hung->InternalHigh = 0;
        SetEvent(g_serial.hung->hEvent);
        g_serial.hung = nullptr;
    }
    return CancelIo(port);
}
BOOL WINAPI Close(HANDLE handle)
{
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

const SerialApi kRecordingSerial = {Open,           GetState,  SetState, GetTimeouts, SetTimeouts,
                                    ClearCommError, PurgeComm, Read,     Write,       GetOverlappedResult,
                                    Cancel,         Close};
const DeviceApi kRecordingDevices = {SetParams, CallInstaller, nullptr};
const InstallApi kRecordingInstall = {Update, Copy, Delete};
