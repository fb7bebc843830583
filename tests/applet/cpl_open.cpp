// Opens a Control Panel applet the way the Control Panel folder does on a
// double-click, for a person to look at it under Wine (whose control.exe and
// Control_RunDLL send CPL_STARTWPARMS first and open the applet only when it
// answers 0). Usage: cpl_open.exe [path of the .cpl] (default: Corvane.cpl
// beside this program).
#include <windows.h>
#include <cpl.h>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    std::wstring path = commandLine && *commandLine ? commandLine : L"";
    if (path.empty()) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        path = self;
        path = path.substr(0, path.find_last_of(L'\\') + 1) + L"Corvane.cpl";
    }
    if (path.size() > 1 && path.front() == L'"')
        path = path.substr(1, path.size() - 2);
    HMODULE module = LoadLibraryW(path.c_str());
    auto proc = module ? reinterpret_cast<APPLET_PROC>(reinterpret_cast<void *>(GetProcAddress(module, "CPlApplet")))
                       : nullptr;
    if (!proc)
        return 2;
    if (!proc(nullptr, CPL_INIT, 0, 0))
        return 3;
    proc(nullptr, CPL_GETCOUNT, 0, 0);
    NEWCPLINFOA info = {};
    proc(nullptr, CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&info));
    proc(nullptr, CPL_DBLCLK, 0, info.lData);
    proc(nullptr, CPL_STOP, 0, info.lData);
    proc(nullptr, CPL_EXIT, 0, 0);
    FreeLibrary(module);
    return 0;
}
