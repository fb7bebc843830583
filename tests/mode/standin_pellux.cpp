// A stand-in "pellux.dll" for the tool's tests: an infrared frame answers,
// but the library is incomplete. Built without SetTouchMode by default, with
// STANDIN_NO_TOUCH_TYPE also without RequestTouchType, and with
// STANDIN_NO_BUZZER with SetTouchMode but without SetBuzzerLength. Each call
// appends a line to "calls.txt" beside the library, so a test can see which
// functions the tool called, in which order and with what.
#include <windows.h>
#include <cstdio>
#include <cstring>

namespace {

HMODULE g_self = nullptr;

void Log(const char *name, unsigned int value, bool withValue)
{
    char path[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(g_self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    char *slash = strrchr(path, '\\');
    if (!slash || static_cast<size_t>(slash - path) + sizeof "\\calls.txt" > MAX_PATH)
        return;
    lstrcpyA(slash, "\\calls.txt");
    if (FILE *file = std::fopen(path, "ab")) {
        if (withValue)
            std::fprintf(file, "%s %u\n", name, value);
        else
            std::fprintf(file, "%s\n", name);
        std::fclose(file);
    }
}

}  // namespace

extern "C" {
#ifndef STANDIN_NO_TOUCH_TYPE
__declspec(dllexport) BYTE __cdecl RequestTouchType(void)
{
    Log("RequestTouchType", 0, false);
    return 65;
}
#endif
#ifndef STANDIN_NO_BUZZER
__declspec(dllexport) int __cdecl SetBuzzerLength(unsigned int length)
{
    Log("SetBuzzerLength", length, true);
    return 1;
}
#else
__declspec(dllexport) int __cdecl SetTouchMode(unsigned int mode)
{
    Log("SetTouchMode", mode, true);
    return 1;
}
#endif
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_self = instance;
    return TRUE;
}
