// The exported functions of the touch API library (cdecl, undecorated).
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Byte arguments travel in 32-bit slots; only the low byte counts.
WORD __cdecl RequestDriverVersion(void);
BYTE __cdecl RequestFirmwareVersion(void);
BYTE __cdecl RequestTouchType(void);
int __cdecl SetBuzzerLength(unsigned int length);
int __cdecl SetIntensity(unsigned int on);
int __cdecl SetFullIntensity(unsigned int intensity);
int __cdecl SetFullIntensityI(unsigned int intensity, unsigned int flags);
int __cdecl SetContrast(unsigned int contrast);
int __cdecl SetIRLineTimeout(unsigned int timeout);
int __cdecl SetTouchMode(unsigned int mode);
int __cdecl SetWideTouchArea(unsigned int area);
int __cdecl SetOffsets(DWORD x1, DWORD y1, DWORD x2, DWORD y2);
int __cdecl SetClippings(DWORD x1, DWORD y1, DWORD x2, DWORD y2);
int __cdecl ResetOffsets(void);
int __cdecl ResetClippings(void);

#ifdef __cplusplus
}
#endif
