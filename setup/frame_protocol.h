// Pure pieces of the serial frame query: command, reply decoding and port
// names. No platform headers: these also build natively for fuzzing.
#pragma once
#include <cstddef>
#include "win_types.h"

constexpr BYTE kFrameQuery[3] = {0x1B, 0x40, 0x73};  // ESC '@' 's'
constexpr DWORD kReplySize = 17;
constexpr DWORD kCharTimeoutMs = 100;
constexpr DWORD kWriteTimeoutMs = 20;

// Touch type from reply bytes 14 and 15 (hexadecimal digits, signed decoding).
long DecodeTouchType(const BYTE reply[kReplySize]);
inline bool IsValidTouchType(long type) { return type >= 1 && type <= 254; }

// "COM" at the start, in any case.
bool IsComPortName(const char *name);

// The leading decimal digits after the first three characters (COM12 gives 12).
DWORD PortNumberOf(const char *name);

// "\\.\" + name into `path`; false when it does not fit (nothing usable written).
bool MakeDevicePath(const char *name, char *path, size_t size);

// The one port a command line names: "3" or "COM3" (any case, blanks around
// it ignored) gives 3. Null or blank gives kEveryPort; anything else, or a
// number outside 1 to kHighestPort, gives kBadPort.
constexpr DWORD kEveryPort = 0;
constexpr DWORD kBadPort = 0xFFFFFFFF;
constexpr DWORD kHighestPort = 255;  // what "COMPortX" and the applet's field hold
DWORD PortFromCommandLine(const char *text);
