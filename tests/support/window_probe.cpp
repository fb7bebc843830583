#include "window_probe.h"
#include <cstring>

namespace {

struct Search {
    DWORD pid;
    const char *className;
    HWND found;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM param)
{
    Search *search = reinterpret_cast<Search *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (pid == search->pid && std::strcmp(cls, search->className) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM param)
{
    char text[256] = "";
    GetWindowTextA(child, text, sizeof text);
    reinterpret_cast<std::vector<std::string> *>(param)->push_back(text);
    return TRUE;
}

}  // namespace

HWND TopLevelWindowOf(DWORD pid, const char *className)
{
    Search search = {pid, className, nullptr};
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND DialogOf(DWORD pid) { return TopLevelWindowOf(pid, "#32770"); }

std::vector<std::string> ChildTexts(HWND window)
{
    std::vector<std::string> texts;
    EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}
