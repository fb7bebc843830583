/*
 * Sets up and probes the environment the end-to-end saver tests run in. The registry helpers write
 * the saver's settings fresh for each run and later remove them together with the Wine
 * per-application key. TargetWindow and HungWindow put test-owned windows on screen: the first
 * counts the input and power commands that reach it, the second lives on a thread that never
 * pumps. PumpFor, PumpUntil and ExitCodePumping wait while dispatching this thread's messages, and
 * only that dispatching lets TargetWindow's counters change. ScreenPixel and IntensityCalls give
 * the values the tests compare against.
 */
#include "saver_rig.h"

#include "window_probe.h"

namespace {
const char kSettingsKey[] = "Software\\Tessarin\\VarnoSaver";
const char kWineKey[] = "Software\\Wine\\AppDefaults\\Dimlume.scr";
}  // namespace

bool WriteSaverSettings(const SaverSettingsText &values)
{
    // Without a window manager Wine waits about 2 s when a managed window
    // closes; the saver's windows are left unmanaged.
    HKEY wine = nullptr;
    // The Wine key is written first and its result is ignored. The settings key is then deleted
    // whole and recreated, so no value from an earlier row survives.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kWineKey) + "\\X11 Driver").c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &wine, nullptr) == ERROR_SUCCESS) {
        // The size 2 covers "N" and its terminating null, as REG_SZ data needs.
        RegSetValueExA(wine, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE *>("N"), 2);
        RegCloseKey(wine);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (const auto &value : values) {
        // Once one write fails, `ok &&` skips the remaining writes, but the key is still closed.
        // The size + 1 includes the terminator.
        ok = ok && RegSetValueExA(key, value.first.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE *>(value.second.c_str()),
                                  static_cast<DWORD>(value.second.size() + 1)) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}

void RemoveSaverSettings()
{
    RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
    // Deleting the Wine tree also removes its "X11 Driver" subkey.
    RegDeleteTreeA(HKEY_CURRENT_USER, kWineKey);
}

TargetWindow::TargetWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "SaverTestTarget";
    // A second construction finds the class already registered; the result is not checked, and
    // creation uses the existing class with the same procedure.
    RegisterClassA(&wc);
    // A margin round it: Wine clips the pointer (grabs it) for a window that
    // fills the screen, and the test needs the grab for itself.
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // `this` travels as the creation parameter, and Proc stores it at WM_NCCREATE.
    hwnd_ = CreateWindowExA(0, "SaverTestTarget", "target", WS_POPUP | WS_VISIBLE, kTargetMargin, kTargetMargin,
                            width - 2 * kTargetMargin, height - 2 * kTargetMargin, nullptr, nullptr, wc.hInstance,
                            this);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
    // Pumping here lets the first paint and activation be handled before a test samples the screen
    // or sends input.
    PumpFor(300);
}

HungWindow::HungWindow()
{
    // Both events are manual-reset, so `created_` stays signalled, and `release_` wakes the thread
    // whether it is set before or after the thread starts waiting.
    created_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Thread, this, 0, nullptr);
    // The wait is bounded at 5 s. If thread creation fails, `hwnd_` stays nullptr, which the tests
    // check.
    if (thread_ != nullptr)
        WaitForSingleObject(created_, 5000);
}

HungWindow::~HungWindow()
{
    // Release comes before the join, and the join is bounded at 5 s, so a stuck thread cannot
    // stall teardown for longer than that.
    SetEvent(release_);
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
    }
    CloseHandle(created_);
    CloseHandle(release_);
}

DWORD WINAPI HungWindow::Thread(void *parameter)
{
    HungWindow *self = static_cast<HungWindow *>(parameter);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SaverTestHung";
    RegisterClassA(&wc);
    // The window is kTargetMargin / 2 = 10 px square at the origin, inside the 20 px margin, so it
    // never overlaps the target window.
    HWND window = CreateWindowExA(0, "SaverTestHung", "hung", WS_POPUP, 0, 0, kTargetMargin / 2, kTargetMargin / 2,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    if (window != nullptr)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    // `hwnd_` is written before SetEvent, so the constructor's wait sees it set.
    self->hwnd_ = window;
    SetEvent(self->created_);
    // From here on no message of this thread is handled.
    WaitForSingleObject(self->release_, INFINITE);
    if (window != nullptr)
        DestroyWindow(window);
    return 0;
}

TargetWindow::~TargetWindow()
{
    if (hwnd_ != nullptr)
        DestroyWindow(hwnd_);
}

LRESULT CALLBACK TargetWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent before WM_NCCREATE find no pointer stored yet, which is why each case checks
    // `self` for nullptr.
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA *>(lParam)->lpCreateParams));
    TargetWindow *self = reinterpret_cast<TargetWindow *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_LBUTTONDOWN:
        if (self != nullptr)
            ++self->leftButtonDowns;
        return 0;
    case WM_KEYDOWN:
        if (self != nullptr)
            ++self->keyDowns;
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before the comparison. For
        // SC_MONITORPOWER the lParam is recorded, 2 for off and -1 for on, and the message is
        // answered without default processing.
        if ((wParam & 0xFFF0) == SC_MONITORPOWER) {
            if (self != nullptr)
                self->displayPower.push_back(lParam);
            return 0;
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        RECT left = client, right = client;
        // The client area is split at its middle x, with red on the left and blue on the right;
        // each brush is deleted once it has been used.
        left.right = right.left = (client.left + client.right) / 2;
        HBRUSH red = CreateSolidBrush(kTargetLeft), blue = CreateSolidBrush(kTargetRight);
        FillRect(dc, &left, red);
        FillRect(dc, &right, blue);
        DeleteObject(red);
        DeleteObject(blue);
        EndPaint(hwnd, &ps);
        return 0;
    }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Unsigned subtraction keeps `elapsed` right across a GetTickCount wrap. With `ms` 0 the
        // queue is drained once and the function returns.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return;
        // With no handles, this wait ends on new input of any kind or when the remaining time runs
        // out, so messages that arrive mid-wait are dispatched at once.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

DWORD ExitCodePumping(HANDLE process, DWORD ms)
{
    DWORD code = STILL_ACTIVE;
    PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, ms);
    // PumpUntil may time out, so the process is checked once more here, and STILL_ACTIVE is
    // returned if it is still running.
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    GetExitCodeProcess(process, &code);
    return code;
}

HWND SaverWindowOf(DWORD pid) { return TopLevelWindowOf(pid, "WindowsScreenSaverClass"); }

COLORREF ScreenPixel(int x, int y)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The one screen pixel is copied into a 1x1 memory bitmap and read there. The GDI objects are
    // then restored and freed in the reverse order of their creation.
    BitBlt(memory, 0, 0, 1, 1, screen, x, y, SRCCOPY);
    COLORREF pixel = GetPixel(memory, 0, 0);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixel;
}

std::vector<Call> IntensityCalls(std::initializer_list<BYTE> values)
{
    std::vector<Call> calls;
    // Each value becomes one INTENSITY call with a one-byte payload, in order; for example {32,
    // 64} gives two calls.
    for (BYTE value : values)
        calls.push_back({nt::INTENSITY, {value}});
    return calls;
}
