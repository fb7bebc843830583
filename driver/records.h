// Frame families, version checks and the adjustment record.
#pragma once
#include <windows.h>

// 16..254 is an infrared light-barrier frame; 0..15 and 255 resistive.
inline bool IsInfraredType(BYTE touchType) { return touchType >= 16 && touchType <= 254; }

// Touch mode, wide touch area and adjustment records need a driver above
// 0x0200, compared as a signed 16-bit value.
inline bool DriverSupportsAdjustments(WORD version) { return static_cast<short>(version) > 0x0200; }

enum AdjustKind : BYTE {
    ADJUST_RESET_OFFSETS = 0,
    ADJUST_OFFSETS = 1,
    ADJUST_RESET_CLIPPINGS = 2,
    ADJUST_CLIPPINGS = 3,
};

constexpr DWORD IR_ADJUST_SIZE = 5;          // kind and four bounds, one byte each
constexpr DWORD RESISTIVE_ADJUST_SIZE = 10;  // five 16-bit little-endian words

// Pure: the infrared record, the low byte of each value.
void EncodeIrAdjustment(BYTE out[IR_ADJUST_SIZE], BYTE kind, DWORD x1, DWORD y1, DWORD x2, DWORD y2);

// Pure: the resistive record, the low 16 bits of each value.
void EncodeResistiveAdjustment(BYTE out[RESISTIVE_ADJUST_SIZE], BYTE kind, DWORD x1, DWORD y1, DWORD x2,
                               DWORD y2);

struct FirmwareInfo {
    BYTE touchType;
    BYTE firmwareVersion;
};

// Pure: the two bytes of the firmware information in their roles; a 9x
// driver up to 0x0200 sends them swapped.
FirmwareInfo DecodeFirmwareInfo(const BYTE raw[2], bool swapped);
