// The programs the applet starts and leaves running: the system's
// screen-saver installer and the calibration program.
#pragma once
#include <string>

// Before environment expansion.
extern const wchar_t SCREEN_SAVER_COMMAND[];
extern const wchar_t SCREEN_SAVER_DIRECTORY[];

// The calibration program in the system folder `systemDir`.
std::wstring CalibrationProgramPath(const wchar_t *systemDir);

// Expands both texts and starts the installer in the expanded folder without
// waiting; false when it could not be started (the page says nothing then).
bool StartScreenSaverInstaller();
// Starts the calibration program from the system folder without waiting;
// false when the folder cannot be read or the program not started.
bool StartCalibrationProgram();
