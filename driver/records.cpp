/*
 * Packs the adjustment records for the two frame families and reads the firmware bytes, so the
 * driver's byte layouts live in one place.
 */
#include "records.h"

void EncodeIrAdjustment(BYTE out[IR_ADJUST_SIZE], BYTE kind, DWORD x1, DWORD y1, DWORD x2, DWORD y2)
{
    out[0] = kind;
    out[1] = static_cast<BYTE>(x1);
    out[2] = static_cast<BYTE>(y1);
    out[3] = static_cast<BYTE>(x2);
    out[4] = static_cast<BYTE>(y2);
}

void EncodeResistiveAdjustment(BYTE out[RESISTIVE_ADJUST_SIZE], BYTE kind, DWORD x1, DWORD y1, DWORD x2,
                               DWORD y2)
{
    const DWORD words[5] = {kind, x1, y1, x2, y2};
    for (int i = 0; i < 5; ++i) {
        // Low byte first: 0x0123 is stored as 0x23 then 0x01, and bits above 16 are dropped.
        out[2 * i] = static_cast<BYTE>(words[i] & 0xFF);
        out[2 * i + 1] = static_cast<BYTE>((words[i] >> 8) & 0xFF);
    }
}

FirmwareInfo DecodeFirmwareInfo(const BYTE raw[2], bool swapped)
{
    if (swapped)
        return {raw[1], raw[0]};
    return {raw[0], raw[1]};
}
