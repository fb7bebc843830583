// Timer periods of the saver's switch-off schedule.
#pragma once

// The longest period a window timer takes (USER_TIMER_MAXIMUM, about 24.8 days).
constexpr unsigned kLongestTimerMs = 0x7FFFFFFF;
// While the time lies outside the daily window, it is checked again this often.
constexpr unsigned kWindowRecheckMs = 15000;
// From the end of the delay to the inverted image, and from there to black.
constexpr unsigned kInvertDelayMs = 10;
constexpr unsigned kDarkDelayMs = 3000;

// The switch-off delay in milliseconds. A count of minutes whose milliseconds
// do not fit the timer (negative, or too many) gives the longest period
// instead of wrapping round to a short one.
unsigned SwitchOffDelayMs(int minutes);
