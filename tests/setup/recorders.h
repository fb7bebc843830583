// Stand-ins for the seams of the installation helper that forward to the
// real calls and note what was asked, for what Wine does not keep or cannot do.
#pragma once
#include <windows.h>
#include <setupapi.h>
#include <string>
#include <vector>
#include "devices.h"
#include "install.h"
#include "port_list.h"
#include "serial_api.h"

struct SerialLog {
    std::vector<std::string> opened;   // every path asked to open
    std::vector<DWORD> openedAt;       // tick count of each of them
    std::vector<DCB> states;           // every SetCommState
    std::vector<COMMTIMEOUTS> timeouts;  // every SetCommTimeouts
    std::string refuse;                // a path whose open fails as if held elsewhere
    // On the port opened from `failPath`, the call named `fail` ("GetState",
    // "SetState", "GetTimeouts", "SetTimeouts", "Read", "Write") fails from
    // its `failFrom`-th use on.
    std::string failPath, fail;
    int failFrom = 1, failUses = 0;
    HANDLE failHandle = nullptr;       // while that port is open
    int failOpened = 0, failClosed = 0;
    int failWrites = 0;                // writes passed on to that port (the seam failed none of them)
    // Instead of failing, "Read" or "Write" is left pending for good, as by
    // a driver whose hardware went away; its cancel completes or not.
    bool hangs = false, cancelCompletes = true;
    LPOVERLAPPED hung = nullptr;       // the record of the request left pending
    int cancels = 0;                   // cancels on that port
    LPOVERLAPPED cancelled = nullptr;  // the record the last cancel named
    DWORD hungAt = 0, failClosedAt = 0;  // tick counts: the request left pending, the port closed
    // On that port (for "Open": that path), the call named `block` ("Open",
    // "GetState", "SetState", "Cancel", "ClearError", "Purge", "Close") does
    // not return for `blockMs` (INFINITE: never, the thread stays until the
    // process ends), then goes on as usual.
    std::string block;
    DWORD blockMs = INFINITE;
    volatile LONG blocked = 0, unblocked = 0;  // calls that began and ended blocking
    int refuseThreadFrom = 0;          // the n-th port's thread (1-based) cannot be started; 0: none
    int threads = 0;
    // The thread handle handed back never signals, as Windows keeps a thread
    // whose request's cancel never completed (the thread itself runs as usual).
    bool threadNeverEnds = false;
};
// Port threads that outlive their run write here while the next port's
// thread does: every access of the stand-ins takes the lock, and a test
// reads what is recorded through SerialRecord() while such threads may run.
extern SerialLog g_serial;
extern const SerialApi kRecordingSerial;
// An Open for a SerialApi table whose open of COM21 never returns, as a
// Bluetooth port's may while Windows looks for its device; it counts those
// opens in g_heldOpens. Other ports open as usual.
extern volatile LONG g_heldOpens;
HANDLE WINAPI OpenNeverReturning(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how,
                                 DWORD flags, HANDLE templ);
SerialLog SerialRecord();
void ResetSerialRecord();

// The Ports class as listed for the detection: the real enumeration, with
// the class refused, the enumeration failing from the n-th member on, or the
// first member repeated.
struct PortEnumLog {
    bool refuseClass = false;
    int failFrom = -1;      // 0-based member index whose enumeration fails; -1: none
    int repeatFirst = 0;    // members that all are the first one; 0: as listed
};
extern PortEnumLog g_portEnum;
extern const PortEnumApi kSteeredPortEnum;

// A device-node call (CM_Disable_DevNode, CM_Enable_DevNode) in the record:
// no class-installer function.
constexpr DI_FUNCTION kDevNodeCall = 0;
struct DeviceCall {
    DI_FUNCTION function;         // kDevNodeCall for a device-node call
    DWORD state, scope, profile;  // the state asked for (DICS_DISABLE, DICS_ENABLE); scope and profile
                                  // of a property change's record
    std::string instance;
    ULONG flags;                  // of a device-node call
};
struct DeviceLog {
    std::vector<DeviceCall> calls;  // class-installer and device-node calls; state changes not passed on
    bool failRemove = false;        // DIF_REMOVE fails as if the device were busy
    // What the device-node calls answer: CR_REMOVE_VETOED for a stop that a
    // driver with open handles refuses, say.
    CONFIGRET disableResult = CR_SUCCESS, enableResult = CR_SUCCESS;
    // Install flags a device reports once it is removed: DI_NEEDREBOOT or
    // DI_NEEDRESTART where Windows asks for a restart to finish.
    DWORD flagsAfterRemove = 0;
};
extern DeviceLog g_devices;
extern const DeviceApi kRecordingDevices;

struct InstallCall {
    std::string what;   // "update", "copy", "delete"
    std::string text;   // hardware id, source path or deleted path
    std::string path;   // setup information file of an update
    DWORD flags;
    HWND window;
};
struct InstallLog {
    std::vector<InstallCall> calls;
    std::vector<std::string> staged;  // destination names SetupCopyOEMInf gave back
    bool failUpdate = false;          // every driver update fails
    std::string restartFor;           // a driver update for this hardware id asks for a restart
};
extern InstallLog g_install;
extern const InstallApi kRecordingInstall;
