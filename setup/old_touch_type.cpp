/*
 * Maps the installation's command line to the number of an old touch type, and that number to its
 * fixed driver record.
 */
#include "old_touch_type.h"
#include <climits>

namespace {
const BYTE kRecords[3][kTouchTypeRecordSize] = {
    {0x12, 0x8D, 0x69, 0x0A, 0x0C, 0x97, 0x75, 0xA1, 0x81, 0x00},  // 14
    {0x12, 0x97, 0x71, 0x05, 0x08, 0x9C, 0x79, 0xA1, 0x81, 0x00},  // 15
    {0x12, 0x9D, 0x7D, 0x02, 0x02, 0x9F, 0x7F, 0xA1, 0x81, 0x00},  // 16
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}

long OldTouchTypeNumber(const char *commandLine)
{
    const char *p = commandLine;
    // Any run of '-', 'o' and 't' is skipped, in any order, so "-ot-15" reads as 15: a minus right
    // after the prefix is eaten.
    while (*p == '-' || *p == 'o' || *p == 't')
        ++p;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Read in place and saturate: a long number can neither overflow a
    // buffer nor wrap into a valid type.
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
    }
    return negative ? -value : value;
}

const BYTE *OldTouchTypeRecord(long number)
{
    if (number < 14 || number > 16)
        return nullptr;
    // Numbers 14 to 16 index records 0 to 2.
    return kRecords[number - 14];
}
