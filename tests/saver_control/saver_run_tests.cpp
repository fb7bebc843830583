// Dimlume.scr end to end: the real program under Wine against the simulated
// driver, ended by real input through the X server (xdotool).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>

#include "saver_rig.h"
#include "screenshot.h"
#include "tool_folder.h"
#include "x_input.h"

namespace {
std::string Clock(const SYSTEMTIME &t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    return text;
}

// The local time `seconds` from now as "HH:MM:SS".
std::string ClockIn(int seconds)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    FILETIME later = {t.LowPart, t.HighPart}, local;
    FileTimeToLocalFileTime(&later, &local);
    SYSTEMTIME s;
    FileTimeToSystemTime(&local, &s);
    return Clock(s);
}

bool SameColour(COLORREF a, COLORREF b)
{
    auto within = [](int x, int y) { return x - y < 24 && y - x < 24; };
    return within(GetRValue(a), GetRValue(b)) && within(GetGValue(a), GetGValue(b)) &&
           within(GetBValue(a), GetBValue(b));
}
}  // namespace

class SaverRun : public ::testing::Test {
protected:
    SimDriver sim;
    TargetWindow target;
    ChildProcess saver;
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);

    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << "simulated driver control device not reachable";
        ASSERT_TRUE(sim.Reset());
        ASSERT_NE(target.hwnd(), nullptr);
        // Over the left (red) half of the test's window, where X input reaches Wine.
        ASSERT_TRUE(MovePointer(width / 4, height / 2)) << "xdotool not usable";
        PumpFor(200);
    }
    void TearDown() override
    {
        saver.Kill();
        sim.Reset();
        RemoveSaverSettings();
    }

    // `arguments` nullptr: " /s"; `program` nullptr: Dimlume.scr beside the test.
    void Start(const SaverSettingsText &settings, const wchar_t *arguments = nullptr, const wchar_t *program = nullptr)
    {
        ASSERT_TRUE(WriteSaverSettings(settings));
        ASSERT_TRUE(sim.ClearJournal());
        std::wstring command = program == nullptr ? CommandBesideTest(L"Dimlume.scr")
                                                  : L"\"" + std::wstring(program) + L"\"";
        static const wchar_t kFullScreen[] = L" /s";
        command.append(arguments == nullptr ? kFullScreen : arguments);
        ASSERT_TRUE(saver.Start(command));
    }
    std::vector<Call> Sent() { return Calls(sim.Journal()); }
    bool SentBecomes(const std::vector<Call> &calls, DWORD ms)
    {
        return PumpUntil([&] { return Sent() == calls; }, ms);
    }
    DWORD ExitCode(DWORD ms) { return ExitCodePumping(saver.handle(), ms); }
    // How many events reached this test's window since `before`: they come
    // through its own pump, so one expected is waited for, and none expected
    // is given a moment to show.
    int Reached(const int &events, int before, bool expected)
    {
        if (expected)
            PumpUntil([&] { return events > before; }, 2000);
        else
            PumpFor(300);
        return events - before;
    }
    // Still saving: no full intensity sent, its window alive, the process running.
    bool Running()
    {
        for (const Call &call : Sent())
            if (call == IntensityCalls({64}).front())
                return false;
        return SaverWindowOf(saver.pid()) != nullptr && ExitCode(0) == STILL_ACTIVE;
    }
    // The saver's window lies over the whole screen.
    bool Covers()
    {
        HWND window = SaverWindowOf(saver.pid());
        RECT r = {};
        return window != nullptr && GetWindowRect(window, &r) && r.left == 0 && r.top == 0 && r.right == width &&
               r.bottom == height && (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    }
};

TEST_F(SaverRun, DimsUntilAClickWhichStillReachesTheWindowBelow)
{
    Start({{"Dimlume", "0"}});
    ASSERT_TRUE(SentBecomes(IntensityCalls({32}), 5000)) << ::testing::PrintToString(Sent());

    // While dimmed the saver's window shows nothing.
    HWND window = SaverWindowOf(saver.pid());
    ASSERT_NE(window, nullptr);
    RECT r = {};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
    EXPECT_NE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);

    // A move (without "mouse movement stops"), the middle button, the wheel
    // and an extra button leave it running.
    for (const char *input : {"mousemove_relative 40 30", "click 2", "click 4", "click 5", "click 8"}) {
        ASSERT_TRUE(XDoTool(input)) << input;
        PumpFor(400);
        EXPECT_TRUE(Running()) << input;
    }
    EXPECT_EQ(Sent(), IntensityCalls({32}));

    int clicksBefore = target.leftButtonDowns;
    ASSERT_TRUE(XDoTool("click 1"));
    EXPECT_EQ(ExitCode(5000), 0u);
    EXPECT_EQ(Sent(), IntensityCalls({32, 64}));
    EXPECT_EQ(Reached(target.leftButtonDowns, clicksBefore, true), 1)
        << "the click must reach the window under the pointer";
}

TEST_F(SaverRun, InputThatEndsTheDimmedSaver)
{
    struct Row {
        const char *mouseMoveStops;
        const char *input;
    } rows[] = {
        {"0", "click 3"},                   // right button
        {"0", "key a"},                     // key press
        {"1", "mousemove_relative 40 30"},  // a move, when moves stop it
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input);
        Start({{"Dimlume", "0"}, {"MouseMoveStopsSafer", row.mouseMoveStops}});
        ASSERT_TRUE(SentBecomes(IntensityCalls({32}), 5000)) << ::testing::PrintToString(Sent());
        PumpFor(300);
        SetForegroundWindow(target.hwnd());  // keys go to the focused Wine window
        ASSERT_TRUE(XDoTool(row.input));
        EXPECT_EQ(ExitCode(5000), 0u);
        EXPECT_EQ(Sent(), IntensityCalls({32, 64}));
        saver.Kill();
    }
}

TEST_F(SaverRun, SwitchOffAfterZeroMinutesShowsTheInvertedScreenThenBlack)
{
    PointerGrab grab;
    ASSERT_TRUE(grab.Hold());
    Start({{"Dimlume", "1"}, {"DimlumeTime", "0"}});
    ASSERT_TRUE(SentBecomes(IntensityCalls({32, 0}), 5000)) << ::testing::PrintToString(Sent());
    // No shell desktop window under Wine: the window covers the virtual screen.
    EXPECT_TRUE(PumpUntil([&] { return Covers(); }, 2000));
    PumpFor(300);
    SaveScreenBmp(BesideTest(L"saver_inverted.bmp"));
    COLORREF inverted = ScreenPixel(width / 4, height / 2);

    ASSERT_TRUE(SentBecomes(IntensityCalls({32, 0, 0}), 5000)) << ::testing::PrintToString(Sent());
    PumpFor(500);
    SaveScreenBmp(BesideTest(L"saver_dark.bmp"));
    for (POINT p : {POINT{5, 5}, POINT{width / 4, height / 2}, POINT{width * 3 / 4, height / 2},
                    POINT{width - 5, height - 5}})
        EXPECT_TRUE(SameColour(ScreenPixel(p.x, p.y), RGB(0, 0, 0))) << p.x << "," << p.y;
    EXPECT_TRUE(Running());
    // The inverted image: over the red half, cyan where the window reads the
    // screen below it; Wine gives a grown window black pixels of its own, so
    // there the image is white. Either way it is neither black nor unchanged.
    EXPECT_TRUE(SameColour(inverted, RGB(0, 255, 255)) || SameColour(inverted, RGB(255, 255, 255)))
        << std::hex << inverted;

    // Giving the pointer back is the move that ends it.
    ASSERT_TRUE(grab.Release());
    EXPECT_EQ(ExitCode(5000), 0u);
    EXPECT_EQ(Sent(), IntensityCalls({32, 0, 0, 64}));
}

TEST_F(SaverRun, OutsideTheDailyWindowItStaysDimmedAndChecksAgain)
{
    PointerGrab grab;
    ASSERT_TRUE(grab.Hold());
    // The window opens 8 seconds from now: the first check is outside, the
    // re-check 15 seconds later inside.
    Start({{"Dimlume", "1"}, {"DimlumeTime", "0"}, {"DimlumeBetween", "1"}, {"DimlumeStartTime", ClockIn(8)},
           {"DimlumeEndTime", ClockIn(3600)}});
    DWORD started = GetTickCount();
    ASSERT_TRUE(SentBecomes(IntensityCalls({32}), 5000));
    PumpFor(10000 - (GetTickCount() - started));
    EXPECT_EQ(Sent(), IntensityCalls({32}));
    EXPECT_FALSE(Covers());
    ASSERT_TRUE(SentBecomes(IntensityCalls({32, 0}), 12000)) << ::testing::PrintToString(Sent());
    DWORD switched = GetTickCount() - started;
    EXPECT_GE(switched, 13000u);
    EXPECT_TRUE(PumpUntil([&] { return Covers(); }, 2000));
    ASSERT_TRUE(grab.Release());
    EXPECT_EQ(ExitCode(5000), 0u);
    EXPECT_EQ(Sent().back(), IntensityCalls({64}).front());
}

TEST_F(SaverRun, DisplayOffBroadcastDoesNotEndItButTheNextInputDoes)
{
    PointerGrab grab;
    ASSERT_TRUE(grab.Hold());
    Start({{"Dimlume", "1"}, {"DimlumeTime", "0"}, {"DimlumeDisplayOff", "1"}});
    ASSERT_TRUE(SentBecomes(IntensityCalls({32, 0}), 5000)) << ::testing::PrintToString(Sent());
    ASSERT_TRUE(PumpUntil([&] { return !target.displayPower.empty(); }, 2000));
    EXPECT_EQ(target.displayPower, std::vector<LPARAM>{2});
    // The close request that follows the saver's own broadcast is ignored.
    PumpFor(1500);
    EXPECT_TRUE(Running());
    ASSERT_TRUE(grab.Release());
    EXPECT_EQ(ExitCode(5000), 0u);
    // The display-on command comes through this test's pump.
    EXPECT_TRUE(PumpUntil([&] { return target.displayPower.size() >= 2; }, 2000));
    EXPECT_EQ(target.displayPower, (std::vector<LPARAM>{2, -1}));
    EXPECT_EQ(Sent().back(), IntensityCalls({64}).front());
}

TEST_F(SaverRun, ActivationOfAnotherApplicationEndsItOnlyWhenSet)
{
    for (const char *activationStops : {"1", "0"}) {
        SCOPED_TRACE(activationStops);
        Start({{"Dimlume", "0"}, {"ActivationStopsSafer", activationStops}});
        ASSERT_TRUE(SentBecomes(IntensityCalls({32}), 5000));
        PumpFor(500);
        SetForegroundWindow(target.hwnd());
        if (activationStops[0] == '1') {
            EXPECT_EQ(ExitCode(5000), 0u);
            EXPECT_EQ(Sent(), IntensityCalls({32, 64}));
        } else {
            PumpFor(1500);
            EXPECT_TRUE(Running());
            ASSERT_TRUE(XDoTool("click 1"));
            EXPECT_EQ(ExitCode(5000), 0u);
        }
        saver.Kill();
    }
}

TEST_F(SaverRun, PreviewQuitsAtOnceAndSendsNothing)
{
    for (const wchar_t *mode : {L"/p", L"/l", L"-L"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(mode)));
        wchar_t arguments[40];
        std::swprintf(arguments, 40, L" %ls %llu", mode,
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(target.hwnd())));
        Start({{"Dimlume", "1"}, {"DimlumeTime", "0"}}, arguments);
        EXPECT_EQ(ExitCode(5000), static_cast<DWORD>(-1));
        EXPECT_TRUE(sim.Journal().empty());
        saver.Kill();
    }
}

TEST_F(SaverRun, ADelayOfOneMinuteKeepsItDimmed)
{
    Start({{"Dimlume", "1"}, {"DimlumeTime", "1"}});
    ASSERT_TRUE(SentBecomes(IntensityCalls({32}), 5000)) << ::testing::PrintToString(Sent());
    PumpFor(1500);
    EXPECT_EQ(Sent(), IntensityCalls({32}));
    EXPECT_FALSE(Covers());
    ASSERT_TRUE(XDoTool("click 1"));
    EXPECT_EQ(ExitCode(5000), 0u);
    EXPECT_EQ(Sent(), IntensityCalls({32, 64}));
}

// The key press that ends the saver reaches the focused window only while
// the saver just dims; over the covered screen it is kept back.
TEST_F(SaverRun, EndingKeyReachesTheWindowBelowOnlyWhileDimmed)
{
    struct Row {
        const char *phase;
        const char *switchOff;
        std::vector<Call> before;
        bool reaches;
    } rows[] = {
        {"dimmed", "0", IntensityCalls({32}), true},
        {"inverted", "1", IntensityCalls({32, 0}), false},
        {"dark", "1", IntensityCalls({32, 0, 0}), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.phase);
        PointerGrab grab;  // the covering window must get no move
        ASSERT_TRUE(grab.Hold());
        Start({{"Dimlume", row.switchOff}, {"DimlumeTime", "0"}});
        ASSERT_TRUE(SentBecomes(row.before, 5000)) << ::testing::PrintToString(Sent());
        // The request goes out beside the window's creation, which ends by
        // bringing the saver to the foreground: let that pass first.
        PumpFor(300);
        SetForegroundWindow(target.hwnd());  // keys go to the focused Wine window
        PumpFor(200);
        int keysBefore = target.keyDowns;
        ASSERT_TRUE(XDoTool("key a"));
        EXPECT_EQ(ExitCode(5000), 0u);
        std::vector<Call> after = row.before;
        after.push_back(IntensityCalls({64}).front());
        EXPECT_EQ(Sent(), after);
        EXPECT_EQ(Reached(target.keyDowns, keysBefore, row.reaches), row.reaches ? 1 : 0);
        saver.Kill();
    }
}

// Log-off or shutdown in any phase: full intensity and the display back on,
// once, and the saver ends.
TEST_F(SaverRun, EndOfSessionRestoresInEveryPhase)
{
    struct Row {
        const char *phase;
        SaverSettingsText settings;
        std::vector<Call> before;
        std::vector<LPARAM> displayBefore;
    } rows[] = {
        {"dimmed", {{"Dimlume", "0"}, {"DimlumeDisplayOff", "1"}}, IntensityCalls({32}), {}},
        // The window opens an hour from now: the saver waits for it.
        {"awaiting the window",
         {{"Dimlume", "1"}, {"DimlumeTime", "0"}, {"DimlumeBetween", "1"}, {"DimlumeStartTime", ClockIn(3600)},
          {"DimlumeEndTime", ClockIn(7200)}, {"DimlumeDisplayOff", "1"}},
         IntensityCalls({32}), {}},
        {"inverted", {{"Dimlume", "1"}, {"DimlumeTime", "0"}, {"DimlumeDisplayOff", "1"}}, IntensityCalls({32, 0}),
         {2}},
        {"dark", {{"Dimlume", "1"}, {"DimlumeTime", "0"}, {"DimlumeDisplayOff", "1"}}, IntensityCalls({32, 0, 0}),
         {2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.phase);
        PointerGrab grab;
        ASSERT_TRUE(grab.Hold());
        target.displayPower.clear();
        Start(row.settings);
        ASSERT_TRUE(SentBecomes(row.before, 5000)) << ::testing::PrintToString(Sent());
        PumpFor(500);  // the switch-off step has run, or waits for the window
        ASSERT_EQ(Sent(), row.before);
        HWND window = SaverWindowOf(saver.pid());
        ASSERT_NE(window, nullptr);
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer));
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
        EXPECT_EQ(Sent(), row.before) << "asking is not ending yet";
        ASSERT_TRUE(SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &answer));
        std::vector<Call> after = row.before;
        after.push_back(IntensityCalls({64}).front());
        EXPECT_EQ(Sent(), after);
        std::vector<LPARAM> display = row.displayBefore;
        display.push_back(-1);
        EXPECT_TRUE(PumpUntil([&] { return target.displayPower == display; }, 2000));
        EXPECT_EQ(target.displayPower, display);
        EXPECT_EQ(ExitCode(5000), 0u);
        EXPECT_EQ(Sent(), after) << "restored once";
        saver.Kill();
    }
}

TEST_F(SaverRun, AFolderNamedWithDashPIsNoPreview)
{
    ToolFolder folder(L"screen-pack");
    ASSERT_TRUE(folder.Add(BesideTest(L"Dimlume.scr"), L"Dimlume.scr"));
    Start({{"Dimlume", "0"}}, nullptr, folder.File(L"Dimlume.scr").c_str());
    ASSERT_TRUE(SentBecomes(IntensityCalls({32}), 5000)) << ::testing::PrintToString(Sent());
    ASSERT_TRUE(XDoTool("click 1"));
    EXPECT_EQ(ExitCode(5000), 0u);
    EXPECT_EQ(Sent(), IntensityCalls({32, 64}));
}

TEST_F(SaverRun, WithoutTheDriverThePhasesGoOnAndNothingIsSent)
{
    ASSERT_TRUE(sim.RefuseOpens(true));
    PointerGrab grab;
    ASSERT_TRUE(grab.Hold());
    Start({{"Dimlume", "1"}, {"DimlumeTime", "0"}});
    EXPECT_TRUE(PumpUntil([&] { return Covers(); }, 5000));
    PumpFor(3500);
    EXPECT_TRUE(SameColour(ScreenPixel(width / 4, height / 2), RGB(0, 0, 0)));
    EXPECT_TRUE(Running());
    ASSERT_TRUE(grab.Release());
    EXPECT_EQ(ExitCode(5000), 0u);
    EXPECT_TRUE(Sent().empty());
}

// A restore that fails is tried again, for about a second, however the
// saver ends; the program ends all the same.
TEST_F(SaverRun, TheRestoreIsTriedAgainOnEveryWayItEnds)
{
    enum Ending { Click, EndOfSession, Activation };
    struct Row {
        const char *name;
        Ending ending;
        long failures;  // restores that fail first (-1: all)
        size_t minRestores, maxRestores;
    } rows[] = {
        {"click, two failures", Click, 2, 3, 3},
        {"end of the session, two failures", EndOfSession, 2, 3, 3},
        {"activation, two failures", Activation, 2, 3, 3},
        {"click, failing throughout", Click, -1, 5, 11},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Start({{"Dimlume", "0"}, {"ActivationStopsSafer", row.ending == Activation ? "1" : "0"}});
        ASSERT_TRUE(SentBecomes(IntensityCalls({32}), 5000)) << ::testing::PrintToString(Sent());
        PumpFor(300);
        ASSERT_TRUE(sim.FailRequest(nt::INTENSITY, row.failures));
        DWORD start = GetTickCount();
        switch (row.ending) {
        case Click:
            ASSERT_TRUE(XDoTool("click 1"));
            break;
        case EndOfSession: {
            HWND window = SaverWindowOf(saver.pid());
            ASSERT_NE(window, nullptr);
            DWORD_PTR answer = 0;
            ASSERT_TRUE(SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                                            &answer));
            // Windows may end the process once the message is answered: the restore is over by then.
            std::vector<Call> sent = Sent();
            EXPECT_GE(sent.size(), 1 + row.minRestores) << ::testing::PrintToString(sent);
            EXPECT_EQ(sent.back(), IntensityCalls({64}).front());
            break;
        }
        case Activation:
            SetForegroundWindow(target.hwnd());
            break;
        }
        EXPECT_EQ(ExitCode(5000), 0u);
        EXPECT_LT(GetTickCount() - start, 3000u);
        std::vector<Call> sent = Sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), IntensityCalls({32}).front());
        size_t restores = sent.size() - 1;
        EXPECT_GE(restores, row.minRestores) << ::testing::PrintToString(sent);
        EXPECT_LE(restores, row.maxRestores) << ::testing::PrintToString(sent);
        for (size_t i = 1; i < sent.size(); ++i)
            EXPECT_EQ(sent[i], IntensityCalls({64}).front());
        EXPECT_EQ(sim.Frame().intensity, row.failures < 0 ? 32 : 64);
        saver.Kill();
        ASSERT_TRUE(sim.Reset());
    }
}

// Every driver request takes a second: input still ends the saver within
// half a second in every phase, since no request runs where the hooks are
// served; the restore follows, and then the program ends.
TEST_F(SaverRun, InputEndsItWithinHalfASecondWhenEachRequestTakesASecond)
{
    struct Row {
        const char *phase;
        const char *switchOff;
        std::vector<Call> before;
        const char *input;
        bool reaches;  // the click reaches the window below
    } rows[] = {
        {"dimmed", "0", IntensityCalls({32}), "click 1", true},
        {"inverted", "1", IntensityCalls({32, 0}), "key a", false},
        {"dark", "1", IntensityCalls({32, 0, 0}), "key a", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.phase);
        PointerGrab grab;  // the covering window must get no move
        if (!row.reaches) {
            ASSERT_TRUE(grab.Hold());
        }
        ASSERT_TRUE(sim.SetDelay(1000));
        Start({{"Dimlume", row.switchOff}, {"DimlumeTime", "0"}});
        ASSERT_TRUE(SentBecomes(row.before, 15000)) << ::testing::PrintToString(Sent());
        PumpFor(row.reaches ? 1500 : 300);  // the dimmed saver's window is in the background by then
        SetForegroundWindow(target.hwnd());
        int clicksBefore = target.leftButtonDowns;
        DWORD start = GetTickCount();
        ASSERT_TRUE(XDoTool(row.input));
        EXPECT_TRUE(PumpUntil([&] { return SaverWindowOf(saver.pid()) == nullptr; }, 2000));
        DWORD ended = GetTickCount() - start;
        EXPECT_LE(ended, 500u) << "from the input to the saver's window gone";
        EXPECT_EQ(ExitCode(8000), 0u);
        std::vector<Call> after = row.before;
        after.push_back(IntensityCalls({64}).front());
        EXPECT_EQ(Sent(), after);
        EXPECT_EQ(sim.Frame().intensity, 64);
        EXPECT_EQ(Reached(target.leftButtonDowns, clicksBefore, row.reaches), row.reaches ? 1 : 0);
        saver.Kill();
        ASSERT_TRUE(sim.Reset());
    }
}

// A program whose window has stopped answering never holds up the end: with
// "display off" set, input ends the saver within half a second in every
// phase, the ending event is kept back over the covered screen, the
// backlight comes back, and the display-on command is sent all the same.
TEST_F(SaverRun, AHungWindowNeverHoldsUpTheEnd)
{
    HungWindow hung;
    ASSERT_NE(hung.hwnd(), nullptr);
    enum Input { Click, Key, Move };
    struct Row {
        const char *phase;
        const char *switchOff;
        std::vector<Call> before;
        Input input;
        bool reaches;  // the ending event reaches the window below
    } rows[] = {
        {"dimmed, a click", "0", IntensityCalls({32}), Click, true},
        {"dimmed, a key", "0", IntensityCalls({32}), Key, true},
        {"inverted, a key", "1", IntensityCalls({32, 0}), Key, false},
        {"dark, a key", "1", IntensityCalls({32, 0, 0}), Key, false},
        // Over the covered screen a pointer event can only be the grab's
        // release: the move it makes.
        {"dark, the pointer", "1", IntensityCalls({32, 0, 0}), Move, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.phase);
        PointerGrab grab;  // the covering window must get no move before the input
        if (!row.reaches) {
            ASSERT_TRUE(grab.Hold());
        }
        target.displayPower.clear();
        Start({{"Dimlume", row.switchOff}, {"DimlumeTime", "0"}, {"DimlumeDisplayOff", "1"}});
        ASSERT_TRUE(SentBecomes(row.before, 6000)) << ::testing::PrintToString(Sent());
        PumpFor(row.reaches ? 1000 : 300);  // the dimmed saver's window is in the background by then
        SetForegroundWindow(target.hwnd());  // keys go to the focused Wine window
        PumpFor(100);
        int clicksBefore = target.leftButtonDowns, keysBefore = target.keyDowns;
        DWORD start = GetTickCount();
        switch (row.input) {
        case Click:
            ASSERT_TRUE(XDoTool("click 1"));
            break;
        case Key:
            ASSERT_TRUE(XDoTool("key a"));
            break;
        case Move:
            ASSERT_TRUE(grab.Release());
            break;
        }
        EXPECT_TRUE(PumpUntil([&] { return SaverWindowOf(saver.pid()) == nullptr; }, 3000));
        DWORD ended = GetTickCount() - start;
        std::printf("[ %s ] from the input to the saver's window gone: %lu ms\n", row.phase, ended);
        EXPECT_LE(ended, 500u) << "from the input to the saver's window gone";
        EXPECT_EQ(ExitCode(5000), 0u);
        std::vector<Call> after = row.before;
        after.push_back(IntensityCalls({64}).front());
        EXPECT_EQ(Sent(), after);
        EXPECT_EQ(sim.Frame().intensity, 64);
        std::vector<LPARAM> display = row.reaches ? std::vector<LPARAM>{-1} : std::vector<LPARAM>{2, -1};
        EXPECT_TRUE(PumpUntil([&] { return target.displayPower == display; }, 1000));
        EXPECT_EQ(target.displayPower, display);
        int &events = row.input == Click ? target.leftButtonDowns : target.keyDowns;
        int reached = Reached(events, row.input == Click ? clicksBefore : keysBefore, row.reaches);
        reached += row.input == Click ? target.keyDowns - keysBefore : target.leftButtonDowns - clicksBefore;
        EXPECT_EQ(reached, row.reaches ? 1 : 0);
        saver.Kill();
    }
}
