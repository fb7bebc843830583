/*
 * Maps the infrared page's stored bytes to radio choices, and choices back to the bytes sent.
 */
#include "ir_settings.h"

LineTimeoutButton LineTimeoutButtonFor(BYTE stored)
{
    if (stored <= 32)
        return LINE_TIMEOUT_MIN;
    if (stored <= 95)
        return LINE_TIMEOUT_DEFAULT;
    if (stored <= 253)
        return LINE_TIMEOUT_MID;
    // Only 254 and 255 are left at this point.
    return stored == 254 ? LINE_TIMEOUT_MAX : LINE_TIMEOUT_OFF;
}

BYTE LineTimeoutByte(LineTimeoutButton button)
{
    // Indexed in button order. Each byte maps back to its own button: for example, 64 lies in
    // 33..95.
    static const BYTE bytes[LINE_TIMEOUT_BUTTONS] = {16, 64, 250, 254, 255};
    return bytes[button];
}

int TouchModeChoiceFor(BYTE stored)
{
    if (stored == 12)
        return 1;
    return stored == 2 ? 2 : 0;
}

BYTE TouchModeByte(int choice)
{
    if (choice == 1)
        return 12;
    return choice == 2 ? 2 : 9;
}

int TouchdownChoiceFor(BYTE stored) { return stored == 1 ? 1 : 0; }

BYTE WideTouchAreaByte(int choice) { return choice != 0 ? 1 : 0; }
