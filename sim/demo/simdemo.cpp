// Steers the simulators for scripts/demo.sh, inside the demo's Wine prefix.
//   simdemo port <n>              a Ports-class device COMn, which the frame search lists
//   simdemo frame <type>          the simulated driver reports this touch type
//   simdemo events <seconds>      a stream of touch events for the debug page
//   simdemo shot <titles> <file>  waits for a visible window whose title begins with one of the
//                                 '|'-separated prefixes and saves it as BMP
//   simdemo pages <titles> <prefix>  the same for every page of a property sheet
//   simdemo debug <titles> [file] adds the applet's debug page to that sheet and starts its reader;
//                                 with a file, stops it after a few seconds and saves the sheet as BMP
//   simdemo filtered <command>    starts a program with the token UAC gives an administrator who
//                                 is not elevated (Wine runs every program elevated)
//   simdemo page <titles> <n> <file>  page n (from 1) of a property sheet as BMP
//   simdemo close <titles>        closes that window as its close box would, and waits until it is gone
//   simdemo calibrate <file>      touches the four targets of the calibration window (as mouse
//                                 messages, the way the frame's touches arrive) and saves its test
//                                 screen, with a short trace drawn, as BMP
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "screenshot.h"
#include "setup_rig.h"
#include "sim_driver.h"

namespace {

int Port(int number)
{
    std::string name = "COM" + std::to_string(number);
    bool present = false;
    // One device per port, also when the demo runs twice in the same prefix.
    HDEVINFO set = SetupDiGetClassDevsA(&kPortsGuid, nullptr, nullptr, DIGCF_PRESENT);
    if (set != INVALID_HANDLE_VALUE) {
        SP_DEVINFO_DATA device;
        device.cbSize = sizeof device;
        for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
            HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
            if (key == INVALID_HANDLE_VALUE)
                continue;
            char value[64] = {};
            DWORD size = sizeof value - 1;
            RegQueryValueExA(key, "PortName", nullptr, nullptr, reinterpret_cast<BYTE *>(value), &size);
            RegCloseKey(key);
            present = present || name == value;
        }
        SetupDiDestroyDeviceInfoList(set);
    }
    if (present)
        return 0;
    return MakeDevice(kPortsGuid, "Ports", {}, name.c_str()).empty() ? 1 : 0;
}

int Frame(int type)
{
    SimDriver sim;
    return sim.ok() && sim.UseFrame(static_cast<BYTE>(type), 0x0203) ? 0 : 1;
}

// A point that walks round the screen, with now and then an EXIT event.
int Events(int seconds)
{
    SimDriver sim;
    if (!sim.ok())
        return 1;
    bool infrared = sim.Frame().touchType >= 16 && sim.Frame().touchType <= 254;
    for (int step = 0; step < seconds * 10; ++step) {
        int x = (step * 7) % 100, y = (step * 3) % 100;
        bool exit = step % 10 == 9;
        if (infrared) {
            BYTE record[3] = {static_cast<BYTE>(x * 2), static_cast<BYTE>(y * 2), static_cast<BYTE>(exit ? 0x80 : 0)};
            sim.PushEvent(record, sizeof record);
        } else {
            WORD values[3] = {static_cast<WORD>(x * 40), static_cast<WORD>(y * 40), static_cast<WORD>(exit ? 0x80 : 0)};
            sim.PushEvent(reinterpret_cast<BYTE *>(values), sizeof values);
        }
        Sleep(100);
    }
    return 0;
}

struct WindowSearch {
    std::vector<std::string> prefixes;
    HWND found;
};

// A named stdcall function: on i686 a lambda does not convert to WNDENUMPROC.
BOOL CALLBACK MatchShown(HWND window, LPARAM data)
{
    WindowSearch *s = reinterpret_cast<WindowSearch *>(data);
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    if (!IsWindowVisible(window))
        return TRUE;
    for (const std::string &p : s->prefixes) {
        if (!p.empty() && strncmp(text, p.c_str(), p.size()) == 0) {
            s->found = window;
            return FALSE;
        }
    }
    return TRUE;
}

// A visible top-level window whose title begins with one of the '|'-separated
// prefixes, waiting up to 20 seconds.
HWND FindShown(const std::string &titles)
{
    WindowSearch search{{}, nullptr};
    for (size_t start = 0;;) {
        size_t bar = titles.find('|', start);
        search.prefixes.push_back(titles.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    for (int i = 0; i < 200 && !search.found; ++i) {
        EnumWindows(MatchShown, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(100);
    }
    if (!search.found)
        fprintf(stderr, "no window \"%s\"\n", titles.c_str());
    return search.found;
}

bool SaveWindow(HWND window, const std::string &file)
{
    RECT area;
    GetWindowRect(window, &area);
    wchar_t path[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, path, MAX_PATH);
    return SaveScreenBmp(path, &area);
}

int Shot(const char *titles, const char *file)
{
    HWND window = FindShown(titles);
    if (!window)
        return 1;
    Sleep(700);  // let it finish drawing (the tray dialog hides after 3 s)
    return SaveWindow(window, file) ? 0 : 1;
}

// Every page of a property sheet, one picture each: <prefix>-<n>.bmp.
int Pages(const char *titles, const char *prefix)
{
    HWND sheet = FindShown(titles);
    if (!sheet)
        return 1;
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = tabs ? static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    int failed = count > 0 ? 0 : 1;
    for (int i = 0; i < count; ++i) {
        SendMessageA(sheet, PSM_SETCURSEL, i, 0);
        Sleep(1000);
        failed += SaveWindow(sheet, std::string(prefix) + "-" + std::to_string(i + 1) + ".bmp") ? 0 : 1;
    }
    return failed ? 1 : 0;
}

// The hidden "&Deb" control on the sheet's first page adds the debug page on
// a double-click; it is disabled, so the notification is sent to the page.
int Debug(const char *titles, const char *file)
{
    HWND sheet = FindShown(titles);
    if (!sheet)
        return 1;
    SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    HWND first = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND opener = first ? FindWindowExA(first, nullptr, "Button", "&Deb") : nullptr;
    if (!opener) {
        fprintf(stderr, "no \"&Deb\" control on the first page\n");
        return 1;
    }
    SendMessageA(first, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(opener), BN_DOUBLECLICKED),
                 reinterpret_cast<LPARAM>(opener));
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = tabs ? static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    if (count < 1)
        return 1;
    // The debug page is the last one; its Start button begins reading the events.
    SendMessageA(sheet, PSM_SETCURSEL, count - 1, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    char caption[64] = "";
    GetWindowTextA(page, caption, sizeof caption);
    HWND start = page ? FindWindowExA(page, nullptr, "Button", "&Start") : nullptr;
    if (strcmp(caption, "Debug Touch") != 0 || !start) {
        fprintf(stderr, "the debug page did not open\n");
        return 1;
    }
    SendMessageA(start, BM_CLICK, 0, 0);
    if (!file)
        return 0;
    // The reader asks the driver again at once whenever no event is ready, which
    // slows every other window down: stopped, the page keeps its lines for the picture.
    Sleep(3000);
    HWND stop = FindWindowExA(page, nullptr, "Button", "Sto&p");
    if (stop)
        SendMessageA(stop, BM_CLICK, 0, 0);
    Sleep(1000);
    return stop && SaveWindow(sheet, file) ? 0 : 1;
}

// Wine's elevated token carries a linked, not elevated one; Wine leaves the
// Administrators group usable in it, which a filtered token of Windows only
// keeps for denying: restricted once more, it is that filtered token.
int Filtered(const char *command)
{
    HANDLE own = nullptr, restricted = nullptr;
    TOKEN_LINKED_TOKEN linked = {};
    DWORD size = 0;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &own) ||
        !GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &size) ||
        !AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &admins)) {
        fprintf(stderr, "no linked token\n");
        return 1;
    }
    SID_AND_ATTRIBUTES denyOnly = {admins, 0};
    bool made = CreateRestrictedToken(linked.LinkedToken, 0, 1, &denyOnly, 0, nullptr, 0, nullptr, &restricted);
    std::vector<char> line(command, command + strlen(command) + 1);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    bool started = made && CreateProcessAsUserA(restricted, nullptr, line.data(), nullptr, nullptr, FALSE, 0,
                                                nullptr, nullptr, &startup, &process);
    if (started) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        fprintf(stderr, "cannot start %s with the filtered token\n", command);
    }
    if (restricted)
        CloseHandle(restricted);
    FreeSid(admins);
    CloseHandle(linked.LinkedToken);
    CloseHandle(own);
    return started ? 0 : 1;
}

int Page(const char *titles, int number, const char *file)
{
    HWND sheet = FindShown(titles);
    if (!sheet)
        return 1;
    SendMessageA(sheet, PSM_SETCURSEL, number - 1, 0);
    Sleep(1000);
    return SaveWindow(sheet, file) ? 0 : 1;
}

// Waits up to 10 seconds for the window to go, so that the next picture
// cannot find it instead of its successor.
int Close(const char *titles)
{
    HWND window = FindShown(titles);
    if (!window || !PostMessageA(window, WM_CLOSE, 0, 0))
        return 1;
    for (int i = 0; i < 100 && IsWindow(window); ++i)
        Sleep(100);
    return IsWindow(window) ? 1 : 0;
}

void Press(HWND window, UINT message, int x, int y)
{
    PostMessageA(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

int Calibrate(const char *file)
{
    HWND window = FindShown("Orvenda");
    if (!window)
        return 1;
    RECT area;
    GetWindowRect(window, &area);
    const int cx = area.right - area.left, cy = area.bottom - area.top;
    const POINT targets[] = {{50, 50}, {50, cy - 50}, {cx - 50, 50}, {cx - 50, cy - 50}};
    Sleep(1000);  // the first message starts the first target; a touch must not be it
    for (const POINT &t : targets) {
        Press(window, WM_LBUTTONDOWN, t.x, t.y);
        Press(window, WM_LBUTTONUP, t.x, t.y);
        Sleep(500);
    }
    Sleep(1000);
    const POINT trace[] = {{cx / 4, cy / 2 + 60}, {cx / 3, cy / 2 + 140}, {cx / 2 - 40, cy / 2 + 80}};
    Press(window, WM_LBUTTONDOWN, trace[0].x, trace[0].y);
    Press(window, WM_MOUSEMOVE, trace[1].x, trace[1].y);
    Press(window, WM_LBUTTONUP, trace[2].x, trace[2].y);
    Sleep(1500);  // the countdown has gone down once
    return SaveWindow(window, file) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && !strcmp(argv[1], "port"))
        return Port(atoi(argv[2]));
    if (argc == 3 && !strcmp(argv[1], "frame"))
        return Frame(atoi(argv[2]));
    if (argc == 3 && !strcmp(argv[1], "events"))
        return Events(atoi(argv[2]));
    if (argc == 4 && !strcmp(argv[1], "shot"))
        return Shot(argv[2], argv[3]);
    if (argc == 4 && !strcmp(argv[1], "pages"))
        return Pages(argv[2], argv[3]);
    if (argc == 3 && !strcmp(argv[1], "filtered"))
        return Filtered(argv[2]);
    if (argc == 5 && !strcmp(argv[1], "page"))
        return Page(argv[2], atoi(argv[3]), argv[4]);
    if (argc == 3 && !strcmp(argv[1], "close"))
        return Close(argv[2]);
    if ((argc == 3 || argc == 4) && !strcmp(argv[1], "debug"))
        return Debug(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 3 && !strcmp(argv[1], "calibrate"))
        return Calibrate(argv[2]);
    fprintf(stderr, "usage: simdemo port <n> | frame <type> | events <seconds> | shot <titles> <file.bmp>"
                    " | pages <titles> <prefix> | debug <titles> [file.bmp] | filtered <command>"
                    " | page <titles> <n> <file.bmp> | close <titles> | calibrate <file.bmp>\n");
    return 2;
}
