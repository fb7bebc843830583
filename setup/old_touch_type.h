// The driver's record for an old touch type, chosen by the installation's
// command line (-ot15, ot15 or 15).
#pragma once
#include <windows.h>

constexpr DWORD kTouchTypeRecordSize = 10;

// Pure: the number after the leading '-', 'o' and 't' characters, read as a
// decimal integer (blanks, sign, digits); 0 without digits. Any length is safe.
long OldTouchTypeNumber(const char *commandLine);

// Pure: the record of 14, 15 or 16; nullptr for any other number.
const BYTE *OldTouchTypeRecord(long number);

// Writes "Type1" under the driver's TouchTypes key; true when written.
bool WriteOldTouchTypeParams(HWND window, const char *commandLine);
