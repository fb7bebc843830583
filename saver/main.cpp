// Dimlume.scr: the backlight screen saver. The screen-saver library chooses
// the mode from the command line.
#include <windows.h>

#include "screen_saver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
    return ScreenSaverMain(instance, arguments);
}
