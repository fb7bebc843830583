// Dimlume.scr: the backlight screen saver. The screen-saver library chooses
// the mode from the command line.
#include <windows.h>

#include "MfcSaver.h"
#include "screen_saver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
    int code = ScreenSaverMain(instance, arguments);
    // The backlight requests run on a thread of their own: the restore must
    // be done before the process ends.
    CMfcSaver::FinishRequests();
    return code;
}
