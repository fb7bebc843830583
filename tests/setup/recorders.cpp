#include "recorders.h"
#include <cstring>

SerialLog g_serial;
DeviceLog g_devices;
InstallLog g_install;
PortEnumLog g_portEnum;

namespace {
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;  // what a cancelled request ends with

CRITICAL_SECTION &SerialLock()
{
    static CRITICAL_SECTION lock = [] {
        CRITICAL_SECTION made;
        InitializeCriticalSection(&made);
        return made;
    }();
    return lock;
}
// Held while a stand-in reads or changes g_serial; never across a call that blocks.
class Guard {
public:
    Guard() { EnterCriticalSection(&SerialLock()); }
    ~Guard() { LeaveCriticalSection(&SerialLock()); }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
};

// True only for a non-null port that is the failing port's handle, and only for the call named in
// `block`; blockMs is read under the lock so the sleep can happen after it is released.
bool Blocks(HANDLE port, const char *call, DWORD *ms)
{
    Guard guard;
    *ms = g_serial.blockMs;
    return port && port == g_serial.failHandle && g_serial.block == call;
}

// A call that does not return, as on a port whose driver never answers it.
void Block(HANDLE port, const char *call)
{
    // The blocked and unblocked counters let a test see that a call is inside its sleep and when
    // it came out; they are interlocked because the sleep runs without the guard.
    DWORD ms = 0;
    if (!Blocks(port, call, &ms))
        return;
    InterlockedIncrement(&g_serial.blocked);
    Sleep(ms);
    InterlockedIncrement(&g_serial.unblocked);
}

HANDLE WINAPI Open(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how, DWORD flags,
                   HANDLE templ)
{
    bool blocks, refused;
    DWORD blockMs;
    {
        Guard guard;
        g_serial.opened.push_back(path);
        g_serial.openedAt.push_back(GetTickCount());
        blocks = g_serial.failPath == path && g_serial.block == "Open";
        blockMs = g_serial.blockMs;
        refused = g_serial.refuse == path;
    }
    if (blocks) {
        InterlockedIncrement(&g_serial.blocked);
        Sleep(blockMs);
        InterlockedIncrement(&g_serial.unblocked);
    }
    if (refused) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE port = CreateFileA(path, access, share, sa, how, flags, templ);
    Guard guard;
    if (!g_serial.failPath.empty() && g_serial.failPath == path && port != INVALID_HANDLE_VALUE) {
        g_serial.failHandle = port;
        ++g_serial.failOpened;
    }
    return port;
}
// True when this use of `call` on `port` is to fail.
bool Failing(HANDLE port, const char *call)
{
    Guard guard;
    // failUses counts only uses of the failing call on the failing port; with failFrom 3, uses 1
    // and 2 pass through and use 3 onward fail, and with failFrom 1 the first use already fails.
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
    {
        Guard guard;
        // Every DCB asked for is recorded, even on a port that then blocks or fails.
        g_serial.states.push_back(*dcb);
    }
    Block(port, "SetState");
    return Failing(port, "SetState") ? FALSE : SetCommState(port, dcb);
}
BOOL WINAPI GetTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts)
{
    return Failing(port, "GetTimeouts") ? FALSE : GetCommTimeouts(port, timeouts);
}
BOOL WINAPI SetTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts)
{
    {
        Guard guard;
        g_serial.timeouts.push_back(*timeouts);
    }
    return Failing(port, "SetTimeouts") ? FALSE : SetCommTimeouts(port, timeouts);
}
// A request that is never started and never completes.
BOOL Pending(LPOVERLAPPED io)
{
    Guard guard;
    g_serial.hung = io;
    g_serial.hungAt = GetTickCount();
    io->Internal = STATUS_PENDING;
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}
bool Hangs()
{
    Guard guard;
    return g_serial.hangs;
}
BOOL WINAPI Read(HANDLE port, LPVOID buffer, DWORD size, LPDWORD count, LPOVERLAPPED io)
{
    if (Failing(port, "Read"))
        return Hangs() ? Pending(io) : FALSE;
    return ReadFile(port, buffer, size, count, io);
}
// The queries passed on to the failing port: what the code wrote, whether or
// not the frame read it before the port was purged.
void NoteWrite(HANDLE port)
{
    Guard guard;
    if (port && port == g_serial.failHandle)
        ++g_serial.failWrites;
}
BOOL WINAPI Write(HANDLE port, LPCVOID bytes, DWORD size, LPDWORD count, LPOVERLAPPED io)
{
    if (Failing(port, "Write"))
        return Hangs() ? Pending(io) : FALSE;
    NoteWrite(port);
    return WriteFile(port, bytes, size, count, io);
}
BOOL WINAPI Cancel(HANDLE port, LPOVERLAPPED io)
{
    {
        Guard guard;
        // Ports other than the failing one go straight to the real cancel, with nothing recorded.
        if (!port || port != g_serial.failHandle)
            return Win32SerialApi().Cancel(port, io);
        ++g_serial.cancels;
        g_serial.cancelled = io;
    }
    Block(port, "Cancel");
    bool completes;
    {
        Guard guard;
        // The request ends here only when cancelCompletes is set and io is the very request
        // Pending left hung.
        completes = g_serial.hung != nullptr && g_serial.hung == io && g_serial.cancelCompletes;
    }
    // Only the late request's own record ends it.
    if (completes) {
        // Marks the request as cancelled with no bytes and signals its event, so a wait on it
        // returns.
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
    bool neverEnds;
    {
        Guard guard;
        // Thread starts are counted from 1, and only the start whose count equals refuseThreadFrom
        // fails; later starts go through again.
        if (++g_serial.threads == g_serial.refuseThreadFrom) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        neverEnds = g_serial.threadNeverEnds;
    }
    // With threadNeverEnds the real thread still runs, but the caller gets a manual-reset event
    // that nothing sets, so a wait on it only times out.
    HANDLE thread = CreateThread(sa, stack, entry, parameter, flags, id);
    if (!thread || !neverEnds)
        return thread;
    CloseHandle(thread);
    return CreateEventA(nullptr, TRUE, FALSE, nullptr);
}
BOOL WINAPI Close(HANDLE handle)
{
    // Blocks before taking the guard, since the guard is never held across a sleep.
    Block(handle, "Close");
    Guard guard;
    // The next port may get the same handle value.
    if (handle && handle == g_serial.failHandle) {
        g_serial.failHandle = nullptr;
        ++g_serial.failClosed;
        g_serial.failClosedAt = GetTickCount();
    }
    return CloseHandle(handle);
}

HDEVINFO WINAPI GetPortClass(const GUID *cls, PCSTR enumerator, HWND window, DWORD flags)
{
    // With refuseClass set, the port class cannot be listed at all.
    if (g_portEnum.refuseClass) {
        SetLastError(ERROR_INVALID_DATA);
        return INVALID_HANDLE_VALUE;
    }
    return SetupDiGetClassDevsA(cls, enumerator, window, flags);
}
BOOL WINAPI EnumPort(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA device)
{
    // A negative failFrom turns this off; with failFrom 2, indexes 0 and 1 are listed and every
    // later one fails.
    if (g_portEnum.failFrom >= 0 && index >= static_cast<DWORD>(g_portEnum.failFrom)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // With repeatFirst 3, indexes 0, 1 and 2 all report the first device, and index 3 ends the
    // listing.
    if (g_portEnum.repeatFirst > 0) {
        if (index >= static_cast<DWORD>(g_portEnum.repeatFirst)) {
            SetLastError(ERROR_NO_MORE_ITEMS);
            return FALSE;
        }
        index = 0;
    }
    return SetupDiEnumDeviceInfo(set, index, device);
}

// The last property-change parameters handed to SetParams; CallInstaller takes the state, scope
// and profile from them.
SP_PROPCHANGE_PARAMS g_pending;
std::string Instance(HDEVINFO set, PSP_DEVINFO_DATA device)
{
    char id[256] = "";
    SetupDiGetDeviceInstanceIdA(set, device, id, sizeof id, nullptr);
    return id;
}
BOOL WINAPI SetParams(HDEVINFO, PSP_DEVINFO_DATA, PSP_CLASSINSTALL_HEADER header, DWORD size)
{
    // Smaller parameter blocks leave the previous ones in place; the call always reports success
    // and never reaches SetupDi.
    if (size >= sizeof g_pending)
        g_pending = *reinterpret_cast<SP_PROPCHANGE_PARAMS *>(header);
    return TRUE;
}
BOOL WINAPI CallInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device)
{
    DeviceCall call = {function, 0, 0, 0, Instance(set, device), 0};
    // A property change is only recorded, never passed to the class installer; every other
    // function is recorded and then run for real, except a removal while failRemove is set.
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

// Windows keeps a removed device's element, with its install parameters, in
// the set; Wine forgets the device (its parameters and instance id fail with
// ERROR_NO_SUCH_DEVINST), so right after a removal the recorder answers itself.
BOOL WINAPI GetInstallParams(HDEVINFO set, PSP_DEVINFO_DATA device, PSP_DEVINSTALL_PARAMS_A params)
{
    const std::vector<DeviceCall> &calls = g_devices.calls;
    // Answers itself only while the last recorded call is a removal, keeping the caller's cbSize
    // and reporting flagsAfterRemove.
    if (calls.empty() || calls.back().function != DIF_REMOVE)
        return SetupDiGetDeviceInstallParamsA(set, device, params);
    DWORD size = params->cbSize;
    memset(params, 0, sizeof *params);
    params->cbSize = size;
    params->Flags = g_devices.flagsAfterRemove;
    return TRUE;
}
// Records the node's instance id, state and flags, and returns the steered result without calling
// the real configuration manager.
CONFIGRET NoteDevNodeCall(DWORD state, DEVINST node, ULONG flags, CONFIGRET result)
{
    char id[256] = "";
    CM_Get_Device_IDA(node, id, sizeof id, 0);
    g_devices.calls.push_back({kDevNodeCall, state, 0, 0, id, flags});
    return result;
}
CONFIGRET WINAPI DisableNode(DEVINST node, ULONG flags)
{
    return NoteDevNodeCall(DICS_DISABLE, node, flags, g_devices.disableResult);
}
CONFIGRET WINAPI EnableNode(DEVINST node, ULONG flags)
{
    return NoteDevNodeCall(DICS_ENABLE, node, flags, g_devices.enableResult);
}

BOOL WINAPI Update(HWND window, LPCSTR id, LPCSTR inf, DWORD flags, PBOOL restart)
{
    g_install.calls.push_back({"update", id, inf, flags, window});
    if (g_install.failUpdate) {
        SetLastError(ERROR_NO_SUCH_DEVINST);
        return FALSE;
    }
    BOOL updated = Win32InstallApi().UpdateDriver(window, id, inf, flags, restart);
    // Only a successful update of the device named by restartFor is made to ask for a restart.
    if (updated && restart && g_install.restartFor == id)
        *restart = TRUE;
    return updated;
}
BOOL WINAPI Copy(PCSTR source, PCSTR location, DWORD media, DWORD style, PSTR dest, DWORD size, PDWORD need,
                 PSTR *part)
{
    // Style is packed above media, so media 1 with style 2 is recorded as 0x201; the path each
    // successful copy staged is kept in staged.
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

// Members follow the order of the API tables; completion results come from the real
// GetOverlappedResult.
const SerialApi kRecordingSerial = {Open,       GetState, SetState, GetTimeouts, SetTimeouts,
                                    ClearError, Purge,    Read,     Write,       GetOverlappedResult,
                                    Cancel,     Close,    StartThread};
const PortEnumApi kSteeredPortEnum = {GetPortClass, EnumPort};
const DeviceApi kRecordingDevices = {SetParams, CallInstaller, GetInstallParams, DisableNode, EnableNode};
const InstallApi kRecordingInstall = {Update, Copy, Delete};

SerialLog SerialRecord()
{
    // A copy taken under the lock, so a test sees one consistent record while port threads may
    // still be running.
    Guard guard;
    return g_serial;
}

void ResetSerialRecord()
{
    Guard guard;
    g_serial = SerialLog();
}

volatile LONG g_heldOpens = 0;

HANDLE WINAPI OpenNeverReturning(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how,
                                 DWORD flags, HANDLE templ)
{
    // Opens of COM21, in any case, never return, and g_heldOpens counts the threads held there;
    // every other path opens for real with nothing recorded.
    if (lstrcmpiA(path, "\\\\.\\COM21") == 0) {
        InterlockedIncrement(&g_heldOpens);
        Sleep(INFINITE);
    }
    return CreateFileA(path, access, share, sa, how, flags, templ);
}
