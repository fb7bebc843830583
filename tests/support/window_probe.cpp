/*
 * Enumerates another process's top-level windows with a Search record passed through LPARAM,
 * stopping at the first window that `match` accepts; class and dialog lookups build on it.
 */
#include "window_probe.h"
#include <cstring>

namespace {

struct Search {
    DWORD pid;
    const std::function<bool(HWND)> *match;
    HWND found;
};

BOOL CALLBACK FindMatching(HWND window, LPARAM param)
{
    Search *search = reinterpret_cast<Search *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && (*search->match)(window)) {
        search->found = window;
        // FALSE stops EnumWindows, so the first match in enumeration order wins.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM param)
{
    // Texts are cut to 255 characters; a child without text adds an empty string.
    char text[256] = "";
    GetWindowTextA(child, text, sizeof text);
    reinterpret_cast<std::vector<std::string> *>(param)->push_back(text);
    return TRUE;
}

}  // namespace

HWND FindTopWindow(DWORD pid, const std::function<bool(HWND)> &match)
{
    Search search = {pid, &match, nullptr};
    EnumWindows(FindMatching, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND TopLevelWindowOf(DWORD pid, const char *className)
{
    return FindTopWindow(pid, [className](HWND window) {
        // Names over 63 characters are cut, so they never equal a longer className.
        char cls[64] = "";
        GetClassNameA(window, cls, sizeof cls);
        return std::strcmp(cls, className) == 0;
    });
}

HWND DialogOf(DWORD pid) { return TopLevelWindowOf(pid, "#32770"); }

std::vector<std::string> ChildTexts(HWND window)
{
    std::vector<std::string> texts;
    EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}
