#include "platform.h"

PlatformKind PlatformFromVersion(DWORD version)
{
    if ((version & 0x80000000u) == 0)
        return PLATFORM_NT;
    // Win32s and older report a high bit with a major version below 4.
    if ((version & 0xFFu) >= 4)
        return PLATFORM_9X;
    return PLATFORM_UNSUPPORTED;
}

PlatformKind GetPlatformKind()
{
    return PlatformFromVersion(GetVersion());
}
