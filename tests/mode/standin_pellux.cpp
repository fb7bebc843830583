// A stand-in "pellux.dll" for the tool's tests: an infrared frame answers,
// but the library is incomplete. Built without SetTouchMode, and with
// STANDIN_NO_TOUCH_TYPE also without RequestTouchType.
#include <windows.h>

extern "C" {
#ifndef STANDIN_NO_TOUCH_TYPE
__declspec(dllexport) BYTE __cdecl RequestTouchType(void)
{
    return 65;
}
#endif
__declspec(dllexport) int __cdecl SetBuzzerLength(unsigned int)
{
    return 1;
}
}
