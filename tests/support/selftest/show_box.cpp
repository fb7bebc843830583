// Shows the message boxes named on its command line, then exits with 7:
// a fixture for the test support's own test.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR cmd, int)
{
    if (wcsstr(cmd, L"hang"))
        Sleep(INFINITE);
    MessageBoxW(nullptr, L"Fehler: \x00e4\x00f6\x00fc\nzweite Zeile", L"Caption \x00e4", MB_OK | MB_ICONERROR);
    MessageBoxW(nullptr, L"plain", L"Second", MB_OK);
    return 7;
}
