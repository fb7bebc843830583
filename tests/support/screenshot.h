// Saves what the (virtual) screen shows, for a person to look at.
#pragma once
#include <string>

// The whole screen as a 24-bit BMP file; false if it could not be written.
bool SaveScreenBmp(const std::wstring &path);
