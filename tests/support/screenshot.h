// Saves what the (virtual) screen shows, for a person to look at.
#pragma once
#include <string>

#include <windows.h>

// The whole screen, or the part `area` of it (screen coordinates, e.g. a
// window's rectangle), as a 24-bit BMP file; false if it could not be written.
bool SaveScreenBmp(const std::wstring &path, const RECT *area = nullptr);
