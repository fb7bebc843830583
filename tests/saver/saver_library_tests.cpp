// The screen-saver library in this process, with a recording stand-in for
// the program's three functions: the modes, the saver window it creates,
// its window-procedure additions and DefScreenSaverProc's closing rules on a
// real window.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "message_loop.h"
#include "password_check.h"
#include "screen_saver.h"
#include "window_probe.h"

namespace {

// What the stand-in program saw; written on the saver's thread, read after it ends.
struct Seen {
    std::vector<UINT> messages;
    std::vector<WPARAM> sysCommands;
    bool created = false;
    DWORD style = 0, exStyle = 0;
    RECT rect = {};
    std::wstring title;
    HWND parent = nullptr;
    int registerCalls = 0;
    HWND owner = reinterpret_cast<HWND>(-1);
};
Seen g_seen;
std::atomic<HWND> g_window{nullptr};
BOOL g_registerResult = TRUE;

int Count(UINT message)
{
    int n = 0;
    for (UINT m : g_seen.messages)
        n += m == message;
    return n;
}

}  // namespace

extern "C" LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.messages.push_back(message);
    if (message == WM_SYSCOMMAND)
        g_seen.sysCommands.push_back(wParam);
    if (message == WM_CREATE) {
        const CREATESTRUCTW *cs = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        g_seen.created = true;
        g_seen.style = static_cast<DWORD>(cs->style);
        g_seen.exStyle = cs->dwExStyle;
        g_seen.rect = {cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy};
        g_seen.title = cs->lpszName ? cs->lpszName : L"";
        g_seen.parent = cs->hwndParent;
        g_window = window;
    }
    if (message == WM_NCDESTROY)
        g_window = nullptr;
    return DefScreenSaverProc(window, message, wParam, lParam);
}

extern "C" BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        g_seen.owner = GetWindow(dialog, GW_OWNER);
        EndDialog(dialog, 7);
        return TRUE;
    }
    return FALSE;
}

extern "C" BOOL WINAPI RegisterDialogClasses(HINSTANCE)
{
    ++g_seen.registerCalls;
    return g_registerResult;
}

namespace {

// Waits while answering what other threads send to this thread's windows
// (a preview's creation notifies its host here).
template <typename F> bool PumpingWaitFor(F done, DWORD ms)
{
    return WaitFor([&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        return done();
    }, ms);
}

// Runs the library's entry on a thread of its own, as the saver's process would.
class SaverRun {
public:
    explicit SaverRun(const char *arguments) : SaverRun([arguments] { return std::string(arguments); }) {}
    // `prepare` runs first on the saver's thread and gives the command line.
    template <typename F> explicit SaverRun(F prepare)
    {
        g_seen = Seen();
        g_window = nullptr;
        thread_ = std::thread([this, prepare] {
            std::string arguments = prepare();
            code_ = ScreenSaverMain(GetModuleHandleW(nullptr), arguments.c_str());
            done_ = true;
        });
    }
    ~SaverRun()
    {
        if (!done_ && g_window)
            PostMessageW(g_window, WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND Window(DWORD ms = 5000)
    {
        return PumpingWaitFor([] { return g_window.load() != nullptr; }, ms) ? g_window.load() : nullptr;
    }
    bool EndsWithin(DWORD ms) { return PumpingWaitFor([this] { return done_.load(); }, ms); }
    int Code() { thread_.join(); thread_ = std::thread([] {}); return code_; }

private:
    std::thread thread_;
    std::atomic<bool> done_{false};
    int code_ = 0;
};

TEST(SaverLibraryRun, FullScreenWindowClassAndGeometry) {
    SaverRun run("/s");
    HWND window = run.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_seen.exStyle & WS_EX_TOPMOST, static_cast<DWORD>(WS_EX_TOPMOST));
    EXPECT_EQ(g_seen.style & (WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CHILD),
              static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(g_seen.title, L"Screen Saver");
    EXPECT_EQ(g_seen.parent, nullptr);
    RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_TRUE(EqualRect(&g_seen.rect, &screen));

    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"WindowsScreenSaverClass", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    EXPECT_NE(wc.hIcon, nullptr);
    EXPECT_EQ(wc.hCursor, nullptr);
    EXPECT_EQ(wc.hbrBackground, GetStockObject(BLACK_BRUSH));
    // The saver's thread makes the window foreground just after creating it,
    // while this thread may already be here.
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }, 5000));

    // The quit request after WM_DESTROY carries 0.
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(run.EndsWithin(5000));
    EXPECT_EQ(run.Code(), 0);
    EXPECT_EQ(Count(WM_CREATE), 1);
}

// One message to a running full-screen saver: does the library close it?
TEST(SaverLibraryRun, ClosingRulesOnTheRealWindow) {
    struct Case { const char *name; UINT message; WPARAM wParam; LPARAM lParam; bool closes; } cases[] = {
        {"key down", WM_KEYDOWN, 'A', 0, true},
        {"key up", WM_KEYUP, 'A', 0, false},
        {"right button", WM_RBUTTONDOWN, 0, 0, true},
        {"activation lost", WM_ACTIVATEAPP, FALSE, 0, true},
        {"flagged resume", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 1, false},
        {"suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, 0, true},
        // The line status recorded at the start is the system's present one.
        {"power status unchanged", WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0, false},
        {"critical resume", WM_POWER, PWR_CRITICALRESUME, 0, true},
        {"suspend request", WM_POWER, PWR_SUSPENDREQUEST, 0, false},
        {"screen save command", WM_SYSCOMMAND, SC_SCREENSAVE, 0, false},
        {"display power command", WM_SYSCOMMAND, SC_MONITORPOWER, 2, true},
    };
    for (const Case &c : cases) {
        SaverRun run("/s");
        HWND window = run.Window();
        ASSERT_NE(window, nullptr) << c.name;
        PostMessageW(window, c.message, c.wParam, c.lParam);
        EXPECT_EQ(run.EndsWithin(c.closes ? 5000 : 700), c.closes) << c.name;
    }
}

TEST(SaverLibraryRun, SystemCommandsAnsweredOrPassedOn) {
    SaverRun run("/s");
    HWND window = run.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(window, WM_SYSCOMMAND, SC_NEXTWINDOW, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_SYSCOMMAND, SC_PREVWINDOW, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    SendMessageW(window, WM_SYSCOMMAND, SC_MONITORPOWER, 2);  // passed on, and a close follows
    ASSERT_TRUE(run.EndsWithin(5000));
    ASSERT_EQ(g_seen.sysCommands.size(), 1u);
    EXPECT_EQ(g_seen.sysCommands[0], static_cast<WPARAM>(SC_MONITORPOWER));
}

TEST(SaverLibraryRun, MovesCountFromTheCursorAtCreation) {
    SetCursorPos(300, 300);
    SaverRun run("/s");
    HWND window = run.Window();
    ASSERT_NE(window, nullptr);
    SetCursorPos(302, 302);  // 4 pixels
    PostMessageW(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_FALSE(run.EndsWithin(700));
    SetCursorPos(303, 302);  // 5 pixels
    PostMessageW(window, WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(run.EndsWithin(5000));
}

TEST(SaverLibraryRun, CursorHiddenOnSetCursor) {
    SaverRun run("/s");
    HWND window = run.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
}

// The preview's host window is made on the saver's thread, as a host in
// another process would pump its own messages.
TEST(SaverLibraryRun, PreviewIsAChildOfTheHostAndIgnoresInput) {
    for (const char *prefix : {"/p ", "-P  ", "/l "}) {
        std::atomic<HWND> host{nullptr};
        std::string arguments;
        SaverRun run([&] {
            HWND made = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 320, 240,
                                        nullptr, nullptr, nullptr, nullptr);
            arguments = prefix + std::to_string(reinterpret_cast<uintptr_t>(made));
            host = made;
            return arguments;
        });
        HWND window = run.Window();
        ASSERT_NE(window, nullptr) << prefix;
        EXPECT_EQ(GetParent(window), host.load());
        EXPECT_EQ(g_seen.title, L"Preview");
        EXPECT_EQ(g_seen.style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP),
                  static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
        RECT client, rect;
        GetClientRect(host, &client);
        GetClientRect(window, &rect);
        EXPECT_TRUE(EqualRect(&client, &rect));
        // No closing rules and no cursor hiding in preview; system commands pass on unanswered.
        PostMessageW(window, WM_KEYDOWN, 'A', 0);
        PostMessageW(window, WM_ACTIVATEAPP, FALSE, 0);
        PostMessageW(window, WM_SYSCOMMAND, SC_MONITORPOWER, -1);
        EXPECT_FALSE(run.EndsWithin(700)) << prefix;
        EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, 0)), FALSE);
        // The host going away takes the preview with it, and the saver ends with 0.
        PostMessageW(host, WM_CLOSE, 0, 0);
        ASSERT_TRUE(run.EndsWithin(5000)) << prefix;
        EXPECT_EQ(run.Code(), 0);
        EXPECT_EQ(Count(WM_KEYDOWN), 1) << prefix;
        ASSERT_EQ(g_seen.sysCommands.size(), 1u) << prefix;
        EXPECT_EQ(g_seen.sysCommands[0], static_cast<WPARAM>(SC_MONITORPOWER)) << prefix;
    }
}

TEST(SaverLibraryRun, ConfigurationOwnerAndResult) {
    HWND front = CreateWindowExW(0, L"STATIC", L"front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(front && other);
    const std::string otherArgument = "/c:" + std::to_string(reinterpret_cast<uintptr_t>(other));
    // Beyond 32 bits: cut down it would name `other`, but it is no handle at all.
    const std::string wrappedArgument = "/c:" + std::to_string(reinterpret_cast<uintptr_t>(other) + (1ull << 32));
    struct Case { std::string arguments; HWND owner; } cases[] = {
        {"/c", front}, {"-C", front}, {otherArgument, other}, {"/c:1", front}, {"", nullptr}, {"  ", nullptr},
        {wrappedArgument, front},
    };
    for (const Case &c : cases) {
        SetForegroundWindow(front);
        ASSERT_EQ(GetForegroundWindow(), front);
        g_seen = Seen();
        g_registerResult = TRUE;
        EXPECT_EQ(ScreenSaverMain(GetModuleHandleW(nullptr), c.arguments.c_str()), 7) << c.arguments;
        EXPECT_EQ(g_seen.registerCalls, 1) << c.arguments;
        EXPECT_EQ(g_seen.owner, c.owner) << c.arguments;
    }
    // Without the dialog classes, no dialog.
    g_seen = Seen();
    g_registerResult = FALSE;
    EXPECT_EQ(ScreenSaverMain(GetModuleHandleW(nullptr), "/c"), 0);
    EXPECT_EQ(g_seen.owner, reinterpret_cast<HWND>(-1));
    g_registerResult = TRUE;
    DestroyWindow(front);
    DestroyWindow(other);
}

TEST(SaverLibraryRun, RefusedCommandLinesEndWithMinusOne) {
    // A number that names a window would run the preview in it for good.
    const std::string noWindow = "/p " + std::to_string(kNoWindowNumber);
    for (const char *arguments : {noWindow.c_str(), "/p", "/p 0", "/a", "/A:5", "/x", "/1"}) {
        g_seen = Seen();
        EXPECT_EQ(ScreenSaverMain(GetModuleHandleW(nullptr), arguments), -1) << arguments;
        EXPECT_FALSE(g_seen.created) << arguments;
        EXPECT_EQ(g_seen.registerCalls, 0) << arguments;
    }
}

// A real window's number plus 2^32: cut down to a handle it would name the
// host, so the saver would run inside it. The host is made on the saver's
// thread, as in the preview test above, so that such a run could be ended.
TEST(SaverLibraryRun, PreviewNumberBeyond32BitsNamesNoWindow) {
    SaverRun run([] {
        HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                    nullptr, nullptr);
        return "/p " + std::to_string(reinterpret_cast<uintptr_t>(host) + (1ull << 32));
    });
    ASSERT_TRUE(run.EndsWithin(5000));
    EXPECT_EQ(run.Code(), -1);
    EXPECT_FALSE(g_seen.created);
}

// GetMessage stand-ins: each call takes the next step of a script.
struct LoopStep { BOOL result; UINT message; WPARAM wParam; };
const LoopStep *g_steps = nullptr;
BOOL WINAPI ScriptedGetMessage(LPMSG msg, HWND, UINT, UINT)
{
    const LoopStep step = *g_steps++;
    // A failed call leaves whatever it likes in the message.
    *msg = MSG{};
    msg->message = step.message;
    msg->wParam = step.wParam;
    return step.result;
}

TEST(SaverMessageLoop, QuitCodeOrMinusOneWhenGettingFails) {
    const LoopStep quit[] = {{TRUE, WM_NULL, 9}, {FALSE, WM_QUIT, 5}};
    const LoopStep failFirst[] = {{-1, WM_NULL, 1234}};
    const LoopStep failLater[] = {{TRUE, WM_NULL, 0}, {-1, WM_NULL, 77}};
    struct Case { const char *name; const LoopStep *steps; size_t count; int code; } cases[] = {
        {"quit with 5", quit, 2, 5}, {"fails at once", failFirst, 1, -1}, {"fails later", failLater, 2, -1},
    };
    for (const Case &c : cases) {
        g_steps = c.steps;
        EXPECT_EQ(RunMessageLoop(ScriptedGetMessage), c.code) << c.name;
        EXPECT_EQ(g_steps, c.steps + c.count) << c.name;
    }
}

// The 9x password: a stand-in for the system's module and its check.
struct PasswordFake {
    PlatformKind platform = PLATFORM_9X;
    bool wanted = true;
    bool moduleThere = true, checkThere = true;
    std::vector<std::string> loaded, found;
    int unloads = 0;
    std::vector<BOOL> answers;  // the check's answers in turn
    std::vector<HWND> asked;    // the window each check was given
};
PasswordFake g_password;

PlatformKind FakePlatform() { return g_password.platform; }
bool FakeWanted() { return g_password.wanted; }
BOOL WINAPI FakeVerify(HWND window)
{
    g_password.asked.push_back(window);
    size_t turn = g_password.asked.size() - 1;
    return turn < g_password.answers.size() ? g_password.answers[turn] : TRUE;
}
HMODULE WINAPI FakeLoad(LPCSTR name)
{
    g_password.loaded.push_back(name);
    return g_password.moduleThere ? GetModuleHandleW(nullptr) : nullptr;
}
FARPROC WINAPI FakeFind(HMODULE, LPCSTR name)
{
    g_password.found.push_back(name);
    return g_password.checkThere ? reinterpret_cast<FARPROC>(reinterpret_cast<void *>(FakeVerify)) : nullptr;
}
BOOL WINAPI FakeUnload(HMODULE)
{
    ++g_password.unloads;
    return TRUE;
}
const PasswordCheckCalls kFakePasswordCalls = {FakePlatform, FakeWanted, FakeLoad, FakeFind, FakeUnload};

TEST(SaverPassword, CheckLoadedOnlyOnWindows9xWhenTheSettingAsks) {
    struct Case {
        const char *name;
        PlatformKind platform;
        bool wanted, moduleThere, checkThere;
        size_t loads;
        bool check;
    } cases[] = {
        {"9x, wanted", PLATFORM_9X, true, true, true, 1, true},
        {"9x, not wanted", PLATFORM_9X, false, true, true, 0, false},
        {"NT, wanted", PLATFORM_NT, true, true, true, 0, false},
        {"unsupported", PLATFORM_UNSUPPORTED, true, true, true, 0, false},
        {"no module", PLATFORM_9X, true, false, true, 1, false},
        {"no check in it", PLATFORM_9X, true, true, false, 1, false},
    };
    for (const Case &c : cases) {
        g_password = PasswordFake();
        g_password.platform = c.platform;
        g_password.wanted = c.wanted;
        g_password.moduleThere = c.moduleThere;
        g_password.checkThere = c.checkThere;
        PasswordCheck check = LoadPasswordCheck(kFakePasswordCalls);
        EXPECT_EQ(check.verify != nullptr, c.check) << c.name;
        ASSERT_EQ(g_password.loaded.size(), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(g_password.loaded[0], "password.cpl") << c.name;
        }
        if (c.moduleThere && c.loads) {
            EXPECT_EQ(g_password.found, std::vector<std::string>{"VerifyScreenSavePwd"}) << c.name;
        }
        // A module without the check is given back at once; one with it when the run ends.
        EXPECT_EQ(g_password.unloads, c.moduleThere && c.loads && !c.checkThere ? 1 : 0) << c.name;
        UnloadPasswordCheck(check, kFakePasswordCalls);
        EXPECT_EQ(g_password.unloads, c.moduleThere && c.loads ? 1 : 0) << c.name;
        EXPECT_EQ(check.verify, nullptr);
    }
}

TEST(SaverPassword, SettingAsTextDwordOrBinary) {
    const char *desktop = "Control Panel\\Desktop";
    struct Case { const char *name; DWORD type; std::string bytes; bool on; } cases[] = {
        {"text 1", REG_SZ, std::string("1\0", 2), true},
        {"text 0", REG_SZ, std::string("0\0", 2), false},
        {"text 10", REG_SZ, std::string("10\0", 3), true},
        {"empty text", REG_SZ, std::string("\0", 1), false},
        {"dword 1", REG_DWORD, std::string("\1\0\0\0", 4), true},
        {"dword 0", REG_DWORD, std::string(4, '\0'), false},
        {"dword 256", REG_DWORD, std::string("\0\1\0\0", 4), true},
        {"binary 1", REG_BINARY, std::string("\1", 1), true},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, desktop, "ScreenSaveUsePassword", c.type, c.bytes.data(),
                                  static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS);
        EXPECT_EQ(ScreenSavePasswordWanted(), c.on) << c.name;
    }
    RegDeleteKeyValueA(HKEY_CURRENT_USER, desktop, "ScreenSaveUsePassword");
    EXPECT_FALSE(ScreenSavePasswordWanted());
}

TEST(SaverPassword, RefusedPasswordKeepsTheFullScreenSaverRunning) {
    g_password = PasswordFake();
    g_password.answers = {FALSE, TRUE};
    SetPasswordCheckCalls(&kFakePasswordCalls);
    {
        SaverRun run("/s");
        HWND window = run.Window();
        ASSERT_NE(window, nullptr);
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_FALSE(run.EndsWithin(700));
        ASSERT_EQ(g_password.asked.size(), 1u);
        EXPECT_EQ(g_password.asked[0], window);
        // The next input closes again, and the accepted password ends it.
        PostMessageW(window, WM_KEYDOWN, 'A', 0);
        ASSERT_TRUE(run.EndsWithin(5000));
        EXPECT_EQ(run.Code(), 0);
        EXPECT_EQ(g_password.asked.size(), 2u);
        EXPECT_EQ(g_password.unloads, 1);
    }
    // A preview is never checked, and its run loads nothing.
    g_password = PasswordFake();
    g_password.answers = {FALSE};
    {
        std::atomic<HWND> host{nullptr};
        SaverRun run([&] {
            HWND made = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 320, 240,
                                        nullptr, nullptr, nullptr, nullptr);
            host = made;
            return "/p " + std::to_string(reinterpret_cast<uintptr_t>(made));
        });
        HWND window = run.Window();
        ASSERT_NE(window, nullptr);
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(run.EndsWithin(5000));
        EXPECT_TRUE(g_password.asked.empty());
        EXPECT_TRUE(g_password.loaded.empty());
    }
    SetPasswordCheckCalls(nullptr);
}

}  // namespace
