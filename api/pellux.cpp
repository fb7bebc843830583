// The touch API library: checks and limits every argument, refuses what the
// frame family or the driver cannot do, and sends one driver request per call.
// It shows nothing; the result is the only report.
#include "pellux.h"
#include "pellux_args.h"
#include "../driver/driver_io.h"
#include "../driver/records.h"
#include "../resources/pellux_ids.h"

namespace {

// Process-wide, unprotected: the library is used from one thread at a time.
BYTE g_touchType = 0;          // 0 until a read succeeds; then kept for the process
bool g_adjustmentSet = false;  // offsets or clippings set through this copy

// Why a call failed; the string table holds a text for each, shown by nobody.
enum Reason {
    REASON_PLATFORM = IDS_PELLUX_PLATFORM,
    REASON_OLD_DRIVER = IDS_PELLUX_OLD_DRIVER,
    REASON_READ = IDS_PELLUX_READ,
    REASON_RESISTIVE = IDS_PELLUX_RESISTIVE,
    REASON_WRITE = IDS_PELLUX_WRITE,
};

// Returns 0 whatever the reason, so in bool helpers a failure reads as false and in WORD or BYTE
// results as zero.
int Fail(Reason) { return 0; }

// Assembles the little-endian two-byte reply: raw {0x34, 0x12} gives 0x1234. An unsupported
// platform or failed read returns 0, which callers cannot tell apart from a version 0.
WORD ReadDriverVersion(PlatformKind platform)
{
    BYTE raw[2] = {0, 0};
    if (platform == PLATFORM_UNSUPPORTED)
        return Fail(REASON_PLATFORM);
    if (!DriverRead(platform, IOCTL_TOUCH_GET_DRIVER_VERSION, raw, sizeof raw))
        return Fail(REASON_READ);
    return static_cast<WORD>(raw[0] | (raw[1] << 8));
}

// On 9x the decode order depends on a second driver request for the version, so a read there costs
// two requests; other platforms decode unswapped.
bool ReadFirmwareInfo(FirmwareInfo *info)
{
    PlatformKind platform = GetPlatformKind();
    BYTE raw[2] = {0, 0};
    if (platform == PLATFORM_UNSUPPORTED)
        return Fail(REASON_PLATFORM);
    if (!DriverRead(platform, IOCTL_TOUCH_GET_FIRMWARE_INFO, raw, sizeof raw))
        return Fail(REASON_READ);
    bool swapped = false;
    if (platform == PLATFORM_9X)  // old 9x drivers send firmware first; a failed version read counts as old
        swapped = !DriverSupportsAdjustments(ReadDriverVersion(platform));
    *info = DecodeFirmwareInfo(raw, swapped);
    return true;
}

// 0 stands for an unreadable type, which FillTouchType treats as not yet known.
BYTE ReadTouchType()
{
    FirmwareInfo info;
    return ReadFirmwareInfo(&info) ? info.touchType : 0;
}

// Caches only a non-zero type, so a failed read is retried each time a caller needs the type; a
// value once read stays until DllMain clears it.
void FillTouchType()
{
    if (g_touchType == 0)
        g_touchType = ReadTouchType();
}

// Asks the driver on every call; nothing is cached. A failed version read passes 0 on to
// DriverSupportsAdjustments.
bool DriverIsNew()
{
    return DriverSupportsAdjustments(ReadDriverVersion(GetPlatformKind()));
}

// Shared tail of the one-byte setters; the caller has already limited the value. Returns 1 on
// success, 0 otherwise.
int SendByte(TouchRequest request, BYTE value)
{
    PlatformKind platform = GetPlatformKind();
    if (platform == PLATFORM_UNSUPPORTED)
        return Fail(REASON_PLATFORM);
    if (!DriverWrite(platform, request, &value, 1))
        return Fail(REASON_WRITE);
    return 1;
}

enum Needs { NEEDS_INFRARED = 1, NEEDS_NEW_DRIVER = 2 };

// Steps 1 to 3 of a setter with needs; the caller limits and sends.
bool MeetsNeeds(int needs)
{
    // The infrared check comes before the driver check, so a resistive frame on an old driver
    // reports REASON_RESISTIVE.
    FillTouchType();
    if ((needs & NEEDS_INFRARED) && !IsInfraredType(g_touchType))
        return Fail(REASON_RESISTIVE);
    if ((needs & NEEDS_NEW_DRIVER) && !DriverIsNew())
        return Fail(REASON_OLD_DRIVER);
    return true;
}

// Picks the record format from the cached type, so g_touchType must be filled first; both callers
// do that through FillTouchType. The DriverWrite result is returned as is, nonzero meaning
// success.
int SendAdjustment(PlatformKind platform, BYTE kind, DWORD x1, DWORD y1, DWORD x2, DWORD y2)
{
    if (IsInfraredType(g_touchType)) {
        BYTE record[IR_ADJUST_SIZE];
        EncodeIrAdjustment(record, kind, x1, y1, x2, y2);
        return DriverWrite(platform, IOCTL_TOUCH_SET_IR_OFFSETS, record, sizeof record);
    }
    // Resistive frames and the unreadable type 0 take the word record.
    BYTE record[RESISTIVE_ADJUST_SIZE];
    EncodeResistiveAdjustment(record, kind, x1, y1, x2, y2);
    return DriverWrite(platform, IOCTL_TOUCH_SET_RESISTIVE_OFFSETS, record, sizeof record);
}

// Returns 1 without a driver request when nothing was set through this copy, but the old-driver
// check comes first and fails even then.
int Reset(BYTE kind)
{
    FillTouchType();
    if (!DriverIsNew())
        return Fail(REASON_OLD_DRIVER);
    if (!g_adjustmentSet)
        return 1;
    PlatformKind platform = GetPlatformKind();
    if (platform == PLATFORM_UNSUPPORTED)
        return Fail(REASON_PLATFORM);
    int ok;
    // NT resets by writing a full adjustment record from 0,0 to 255,255 for infrared or to
    // 4095,4095 otherwise; the 9x branches send only the kind.
    if (platform == PLATFORM_NT) {
        bool ir = IsInfraredType(g_touchType);
        ok = SendAdjustment(platform, kind, 0, 0, ir ? 255 : 4095, ir ? 255 : 4095);
    } else if (IsInfraredType(g_touchType)) {
        ok = DriverWrite(platform, IOCTL_TOUCH_SET_IR_OFFSETS, &kind, 1);  // the 9x driver takes the kind alone
    } else {
        BYTE word[2] = {kind, 0};
        ok = DriverWrite(platform, IOCTL_TOUCH_SET_RESISTIVE_OFFSETS, word, sizeof word);
    }
    if (!ok)
        return Fail(REASON_WRITE);  // the flag stays set
    g_adjustmentSet = false;
    return 1;
}

// An earlier adjustment is reset first with the reset kind matching this call (any kind other than
// ADJUST_OFFSETS maps to the clipping reset); that result is ignored, so the new values are sent
// even if the reset failed.
int Adjust(BYTE kind, DWORD x1, DWORD y1, DWORD x2, DWORD y2)
{
    FillTouchType();
    if (!DriverIsNew())
        return Fail(REASON_OLD_DRIVER);
    if (g_adjustmentSet)
        Reset(kind == ADJUST_OFFSETS ? ADJUST_RESET_OFFSETS : ADJUST_RESET_CLIPPINGS);
    PlatformKind platform = GetPlatformKind();
    if (platform == PLATFORM_UNSUPPORTED)
        return Fail(REASON_PLATFORM);
    // A failed write clears the flag, so a later Reset returns 1 without sending anything.
    if (!SendAdjustment(platform, kind, x1, y1, x2, y2)) {
        g_adjustmentSet = false;
        return Fail(REASON_WRITE);
    }
    g_adjustmentSet = true;
    return 1;
}

}  // namespace

extern "C" {

WORD __cdecl RequestDriverVersion(void)
{
    return ReadDriverVersion(GetPlatformKind());
}

// 0 on any failure; on 9x this costs two driver reads.
BYTE __cdecl RequestFirmwareVersion(void)
{
    FirmwareInfo info;
    return ReadFirmwareInfo(&info) ? info.firmwareVersion : 0;
}

// Reads afresh on each call and leaves the cached g_touchType untouched.
BYTE __cdecl RequestTouchType(void)
{
    return ReadTouchType();
}

int __cdecl SetBuzzerLength(unsigned int length)
{
    // Only the low byte counts: 300 becomes 44, which passes the limit unchanged, while 251
    // becomes 5.
    return SendByte(IOCTL_TOUCH_SET_BUZZER_LENGTH, LimitBuzzerLength(static_cast<BYTE>(length)));
}

int __cdecl SetIntensity(unsigned int on)
{
    // Any non-zero low byte means on: 256 truncates to 0 and sends 32.
    return SendByte(IOCTL_TOUCH_SET_INTENSITY, MapIntensityOn(static_cast<BYTE>(on)));
}

int __cdecl SetFullIntensity(unsigned int intensity)
{
    return SendByte(IOCTL_TOUCH_SET_INTENSITY, LimitFullIntensity(static_cast<BYTE>(intensity)));
}

// Without bit 0 in the flags this falls back to the plain setter and its 0..64 limit; with bit 0
// the intensity is held to 32..64 (10 becomes 64) and the flags byte goes along.
int __cdecl SetFullIntensityI(unsigned int intensity, unsigned int flags)
{
    BYTE flagByte = static_cast<BYTE>(flags);
    if ((flagByte & 1) == 0)
        return SetFullIntensity(intensity);
    BYTE record[2] = {LimitFlaggedIntensity(static_cast<BYTE>(intensity)), flagByte};
    PlatformKind platform = GetPlatformKind();
    if (platform == PLATFORM_UNSUPPORTED)
        return Fail(REASON_PLATFORM);
    if (platform != PLATFORM_NT)  // the 9x driver takes no flags byte
        return Fail(REASON_WRITE);
    if (!DriverWrite(platform, IOCTL_TOUCH_SET_INTENSITY, record, sizeof record))
        return Fail(REASON_WRITE);
    return 1;
}

int __cdecl SetContrast(unsigned int contrast)
{
    if (!MeetsNeeds(NEEDS_INFRARED))
        return 0;
    return SendByte(IOCTL_TOUCH_SET_CONTRAST, LimitContrast(static_cast<BYTE>(contrast)));
}

int __cdecl SetIRLineTimeout(unsigned int timeout)
{
    if (!MeetsNeeds(NEEDS_INFRARED))
        return 0;
    // The timeout is not limited, only truncated to its low byte.
    return SendByte(IOCTL_TOUCH_SET_IR_LINE_TIMEOUT, static_cast<BYTE>(timeout));
}

int __cdecl SetTouchMode(unsigned int mode)
{
    if (!MeetsNeeds(NEEDS_INFRARED | NEEDS_NEW_DRIVER))
        return 0;
    // Mode 2 is sent as 12 and unknown modes as 9.
    return SendByte(IOCTL_TOUCH_SET_TOUCH_MODE, MapTouchMode(static_cast<BYTE>(mode)));
}

int __cdecl SetWideTouchArea(unsigned int area)
{
    if (!MeetsNeeds(NEEDS_INFRARED | NEEDS_NEW_DRIVER))
        return 0;
    // The area is not limited, only truncated to its low byte.
    return SendByte(IOCTL_TOUCH_SET_WIDE_TOUCH_AREA, static_cast<BYTE>(area));
}

int __cdecl SetOffsets(DWORD x1, DWORD y1, DWORD x2, DWORD y2)
{
    return Adjust(ADJUST_OFFSETS, x1, y1, x2, y2);
}

int __cdecl SetClippings(DWORD x1, DWORD y1, DWORD x2, DWORD y2)
{
    return Adjust(ADJUST_CLIPPINGS, x1, y1, x2, y2);
}

int __cdecl ResetOffsets(void)
{
    return Reset(ADJUST_RESET_OFFSETS);
}

int __cdecl ResetClippings(void)
{
    return Reset(ADJUST_RESET_CLIPPINGS);
}

}  // extern "C"

// Attach and detach both clear the cached type and the adjustment flag, so each process reads the
// type again and starts with nothing to reset.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_PROCESS_DETACH) {
        g_touchType = 0;
        g_adjustmentSet = false;
    }
    return TRUE;
}
