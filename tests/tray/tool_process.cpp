/*
 * Starts a program from the test program's directory and keeps its PROCESS_INFORMATION; the
 * destructor terminates it if still running and closes both handles. Window lookups enumerate
 * through callbacks, and SaveScreenshot copies the window's screen area into a DIB section and
 * writes it out as a BMP.
 */
#include "tool_process.h"

#include <cstring>

std::string BinDir() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir = path;
    // Cuts at the last slash or backslash; a path with neither comes back whole, since npos makes
    // substr take everything.
    return dir.substr(0, dir.find_last_of("\\/"));
}

ToolProcess::~ToolProcess() {
    if (!pi_.hProcess) return;
    // A zero timeout tests without waiting; only a running process is terminated, with exit code
    // 99.
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
}

bool ToolProcess::Start(const std::string &program) {
    // pi_ is never cleared, so each object starts one process at most.
    if (pi_.hProcess) return false;
    std::string command = "\"" + BinDir() + "\\" + program + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    // CreateProcessA needs a writable command buffer, hence &command[0].
    return CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) !=
           FALSE;
}

DWORD ToolProcess::WaitExit(DWORD ms) {
    // STILL_ACTIVE stands for both not started and not ended in time.
    if (!pi_.hProcess || WaitForSingleObject(pi_.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
}

namespace {

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    auto *search = reinterpret_cast<Search *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[32] = "";
    GetClassNameA(window, cls, sizeof(cls));
    if (pid == search->pid && strcmp(cls, "#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectText(HWND child, LPARAM param) {
    char text[256] = "";
    GetWindowTextA(child, text, sizeof(text));
    reinterpret_cast<std::vector<std::string> *>(param)->push_back(text);
    return TRUE;
}

}  // namespace

HWND DialogOf(DWORD pid) {
    Search search{pid, nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<std::string> ChildTexts(HWND window) {
    std::vector<std::string> texts;
    EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool SaveScreenshot(HWND window, const std::string &path) {
    RECT r{};
    GetWindowRect(window, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // An empty or inverted rectangle returns false before any GDI object is made.
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // A positive height gives a bottom-up DIB, the row order a BMP file holds, so the bits are
    // written unchanged.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bmp) {
        HGDIOBJ old = SelectObject(mem, bmp);
        // Copies from screen coordinates, so anything drawn over the window is captured too.
        ok = BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY) != FALSE;
        SelectObject(mem, old);
    }
    // Rows are padded to 4 bytes: width 10 gives 30 bytes, rounded to 32.
    DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u, size = stride * h;
    DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // 0x4D42 is the BMP signature; pixel data starts right after the two headers.
    BITMAPFILEHEADER fh{0x4D42, offset + size, 0, 0, offset};
    // A failed copy skips the file, and ok stays false.
    HANDLE file = ok ? CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)
                     : INVALID_HANDLE_VALUE;
    ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD n = 0;
        ok = WriteFile(file, &fh, sizeof(fh), &n, nullptr) &&
             WriteFile(file, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr) &&
             WriteFile(file, bits, size, &n, nullptr);
        CloseHandle(file);
    }
    if (bmp) DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}
