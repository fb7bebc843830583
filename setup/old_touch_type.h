// The driver's record for an old touch type, chosen by the installation's
// command line (-ot15, ot15 or 15). Pure, without platform headers, so it
// also builds natively (fuzzing).
#pragma once
#include "win_types.h"

constexpr DWORD kTouchTypeRecordSize = 10;

// The number after the leading '-', 'o' and 't' characters, read as a
// decimal integer (blanks, sign, digits); 0 without digits. Any length is safe.
long OldTouchTypeNumber(const char *commandLine);

// The record of 14, 15 or 16; nullptr for any other number.
const BYTE *OldTouchTypeRecord(long number);
