// The running touch driver's version for the setup program.
#pragma once
#include <windows.h>
#include <string>

// Pure: the two request bytes (low, high) as "hh.ll" in lower-case hex.
std::string FormatDriverVersion(const BYTE raw[2]);

// Sets "SETUP_DETECT_DRIVER_VER": the version, or empty when no driver answers.
void GetDriverVersion();
