/*
 * Picks the device path, access rights and sharing mode for opening the driver; only NT
 * distinguishes reads from writes.
 */
#include "device.h"

OpenMode DeviceOpenMode(PlatformKind platform, bool write)
{
    switch (platform) {
    case PLATFORM_NT:
        if (write)
            return {"\\\\.\\ZARVIX", GENERIC_WRITE, FILE_SHARE_WRITE};
        return {"\\\\.\\ZARVIX", GENERIC_READ, FILE_SHARE_READ};
    case PLATFORM_9X:
        return {"\\\\.\\WELMAR", 0, 0};
    default:
        return {nullptr, 0, 0};
    }
}
