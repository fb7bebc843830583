// The infrared page's value tables: which button a stored byte selects and
// which byte a button sends.
#pragma once
#include <windows.h>

// Line-timeout buttons in the order of their table: MIN, DEFAULT, MID, MAX, OFF.
enum LineTimeoutButton { LINE_TIMEOUT_MIN, LINE_TIMEOUT_DEFAULT, LINE_TIMEOUT_MID, LINE_TIMEOUT_MAX,
                         LINE_TIMEOUT_OFF, LINE_TIMEOUT_BUTTONS };

// The button a stored line timeout selects: 0..32 MIN, 33..95 DEFAULT,
// 96..253 MID, 254 MAX, 255 OFF.
LineTimeoutButton LineTimeoutButtonFor(BYTE stored);
// The byte a button sets and sends: 16, 64, 250, 254, 255.
BYTE LineTimeoutByte(LineTimeoutButton button);

// Touch-mode choice (radio index): 0 Dynamic, 1 Static, 2 Browser-compatible.
// A stored 12 selects Static, 2 Browser-compatible, anything else Dynamic.
int TouchModeChoiceFor(BYTE stored);
// The byte sent for a choice: 9, 12 or 2 (Dynamic for no choice).
BYTE TouchModeByte(int choice);

// Touchdown choice: 0 Normal, 1 Extra big; a stored 1 selects Extra big.
int TouchdownChoiceFor(BYTE stored);
// The wide-touch-area byte: 0 for Normal, 1 for any other choice.
BYTE WideTouchAreaByte(int choice);

// The touch mode the page leaves the frame in after a test.
constexpr BYTE TOUCH_MODE_AFTER_TEST = 9;
