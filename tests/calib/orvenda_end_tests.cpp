// Every way Orvenda.exe can end (Escape, the door, the idle end, closes, the
// end of the session, a kill, failures), with what the registry and the
// driver hold afterwards; touches that do not line up; boxes that close themselves; the
// texts it says all this with.
#include "orvenda_fixture.h"
#include "resources.h"

namespace {

// Off the targets on purpose (within the edge tolerance), so that a wrongly
// taken point shows in the result.
const ScreenPoint kPoints[4] = {{60, 40}, {45, 725}, {980, 55}, {970, 712}};
const CalibRecord kExpected = {36, 0, 4096, 4058, 4060, 4058};
const CalibRecord kPrevious = {100, 110, 3000, 3100, 2900, 2990};
const ScreenPoint kDoor = {768, 384};
const DWORD kKilled = 0xDEAD;

// The driver key made volatile: Windows (and Wine) refuse to create a
// lasting subkey under a volatile key, so ResistivType cannot be created.
const char kDriverKey[] = "System\\CurrentControlSet\\Services\\Zarvix\\Parameters";

void SetDriverKeyVolatile(bool isVolatile)
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kDriverKey);
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr,
                        isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
}

// What the registry holds when the program has ended; the driver must hold
// the same (the whole raw range where there is no record).
enum class Held { Previous, Result, Nothing };
// What the driver holds afterwards: what the registry holds, unless nothing
// could answer the end (the driver loads the registry's at its next start).
enum class InDriver { AsStored, Neutral, Trial };

class OrvendaEnd : public OrvendaTest {
protected:
    void TearDown() override
    {
        OrvendaTest::TearDown();
        SetDriverKeyVolatile(false);
    }

    // The one box with `text`, above the full-screen window, answered with OK.
    void ExpectBoxAboveWindow(const wchar_t *text)
    {
        HWND box = WaitForMessageBox(child.pid(), 8000);
        ASSERT_NE(box, nullptr) << "no message";
        const MessageBoxSeen seen = ReadMessageBox(box);
        EXPECT_EQ(seen.caption, kCaption);
        EXPECT_EQ(seen.text, text);
        EXPECT_TRUE(seen.hasIcon);
        EXPECT_EQ(GetWindow(box, GW_OWNER), window) << "not owned by the calibration window";
        EXPECT_NE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "not topmost";
        PressOk(box);
    }

    void WaitForNeutral() { ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 1; }, 5000)); }

    // Targets T1 to `count` touched at kPoints.
    void TouchTargets(int count)
    {
        ASSERT_NO_FATAL_FAILURE(WaitForNeutral());
        ASSERT_NO_FATAL_FAILURE(WaitForFirstTarget());
        for (int t = 0; t < count; ++t) {
            Touch(kPoints[t].x, kPoints[t].y);
            ASSERT_TRUE(WaitForCount(nt::BUZZER, t + 1)) << "T" << t + 1 << " not taken";
        }
    }

    // All four targets and the lift after T4: the result is stored and sent.
    void ReachTestScreen()
    {
        ASSERT_NO_FATAL_FAILURE(WaitForNeutral());
        ASSERT_NO_FATAL_FAILURE(TouchAllTargets(kPoints, nt::BUZZER));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(kPoints[3].x, kPoints[3].y));
    }

    void ReachTrial()
    {
        ASSERT_NO_FATAL_FAILURE(ReachTestScreen());
        ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 3; }, 5000)) << "result not sent";
    }

public:
    // --- the ways to end -----------------------------------------------------
    void EscapeAt1() { EscapeAfter(0); }
    void EscapeAt2() { EscapeAfter(1); }
    void EscapeAt3() { EscapeAfter(2); }
    void EscapeAt4() { EscapeAfter(3); }
    void EscapeAfter(int taken)
    {
        ASSERT_NO_FATAL_FAILURE(TouchTargets(taken));
        Key(VK_ESCAPE);
    }
    // Alt+F4: the default handling of the key posts the close command.
    void CloseCommandAt2()
    {
        ASSERT_NO_FATAL_FAILURE(TouchTargets(1));
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void CloseCommandOnTestScreen()
    {
        ASSERT_NO_FATAL_FAILURE(ReachTrial());
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    // taskkill without /F, or an agent closing windows before an update.
    void PostCloseAt2()
    {
        ASSERT_NO_FATAL_FAILURE(TouchTargets(1));
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    void PostCloseOnTestScreen()
    {
        ASSERT_NO_FATAL_FAILURE(ReachTrial());
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    // A sent message is answered past the loop, by the window procedure.
    void SendOrFail(UINT message, WPARAM wParam, DWORD_PTR *answer = nullptr)
    {
        DWORD_PTR result = 0;
        ASSERT_NE(SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, 5000, &result), 0)
            << "message 0x" << std::hex << message << " not answered within 5 s";
        if (answer)
            *answer = result;
    }
    void SendCloseAt2()
    {
        ASSERT_NO_FATAL_FAILURE(TouchTargets(1));
        ASSERT_NO_FATAL_FAILURE(SendOrFail(WM_CLOSE, 0));
    }
    void SendCloseCommandOnTestScreen()
    {
        ASSERT_NO_FATAL_FAILURE(ReachTrial());
        ASSERT_NO_FATAL_FAILURE(SendOrFail(WM_SYSCOMMAND, SC_CLOSE));
    }
    // Log-off or shutdown as Windows asks: the session is not held up, and
    // the program ends by itself, before Windows would end it.
    void SessionEnds()
    {
        DWORD_PTR answer = 0;
        ASSERT_NO_FATAL_FAILURE(SendOrFail(WM_QUERYENDSESSION, 0, &answer));
        EXPECT_NE(answer, 0u) << "the session's end was refused";
        DWORD_PTR ignored = 0;  // the window may be gone by now
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    void SessionEndsAt2()
    {
        ASSERT_NO_FATAL_FAILURE(TouchTargets(1));
        ASSERT_NO_FATAL_FAILURE(SessionEnds());
    }
    void SessionEndsOnTestScreen()
    {
        ASSERT_NO_FATAL_FAILURE(ReachTrial());
        ASSERT_NO_FATAL_FAILURE(SessionEnds());
    }
    // A kill, a crash or a power cut: no code of the program runs.
    void KilledAt2()
    {
        ASSERT_NO_FATAL_FAILURE(TouchTargets(1));
        ASSERT_TRUE(TerminateProcess(child.handle(), kKilled));
    }
    void KilledOnTestScreen()
    {
        ASSERT_NO_FATAL_FAILURE(ReachTrial());
        ASSERT_TRUE(TerminateProcess(child.handle(), kKilled));
    }
    void EscapeBeforeTheLift()
    {
        ASSERT_NO_FATAL_FAILURE(WaitForNeutral());
        ASSERT_NO_FATAL_FAILURE(TouchAllTargets(kPoints, nt::BUZZER));
        Key(VK_ESCAPE);
    }
    // The limit is 1.5 s; one touch, then nothing.
    void IdleDuringTargets()
    {
        ASSERT_NO_FATAL_FAILURE(TouchTargets(1));
        EXPECT_EQ(WaitForEnd(700), kStillRunning) << "ended well before the limit";
    }
    // The limit is 2 s. The targets are touched 1.2 s apart (each touch starts
    // the idle time again); on the test screen touches every 0.5 s do not
    // keep the trial going.
    void TrialRunsOut() { RunTrialOut(1200); }
    void TrialRunsOutAfterQuickTouches() { RunTrialOut(0); }
    void RunTrialOut(DWORD gap)
    {
        ASSERT_NO_FATAL_FAILURE(WaitForNeutral());
        ASSERT_NO_FATAL_FAILURE(WaitForFirstTarget());
        const DWORD first = GetTickCount();
        for (int t = 0; t < 4; ++t) {
            if (t > 0)
                Sleep(gap);
            Touch(kPoints[t].x, kPoints[t].y);
            ASSERT_TRUE(WaitForCount(nt::BUZZER, t + 1)) << "T" << t + 1 << " not taken";
        }
        if (gap) {
            ASSERT_GT(GetTickCount() - first, 2000u) << "the touches did not outlast one limit";
        }
        ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 3; }, 5000)) << "result not sent";
        const DWORD trial = GetTickCount();
        while (child.Running() && GetTickCount() - trial < 6000) {
            Touch(300, 500);
            Sleep(500);
        }
        const DWORD lasted = GetTickCount() - trial;
        EXPECT_GE(lasted, 1700u) << "the trial ended early";
        EXPECT_LT(lasted, 4500u) << "the touches kept the trial going";
    }
    void Door()
    {
        ASSERT_NO_FATAL_FAILURE(ReachTrial());
        Touch(kDoor.x, kDoor.y);
    }
    void EscapeOnTestScreen()
    {
        ASSERT_NO_FATAL_FAILURE(ReachTrial());
        Key(VK_ESCAPE);
    }
    void NeutralRefused() { ASSERT_NO_FATAL_FAILURE(ExpectBoxAboveWindow(kTextDriver)); }
    // The library's reset before new offsets and the result itself are
    // refused; the previous record is taken again.
    void ResultRefused()
    {
        ASSERT_NO_FATAL_FAILURE(WaitForNeutral());
        ASSERT_TRUE(sim.FailRequest(nt::RES_OFFSETS, 2));
        ASSERT_NO_FATAL_FAILURE(ReachTestScreen());
        ASSERT_NO_FATAL_FAILURE(ExpectBoxAboveWindow(kTextDriver));
    }
    // The key cannot be created any more when the result is confirmed:
    // the registry holds no record, so the driver gets the whole raw range
    // that goes with none.
    void ResultKeyLost()
    {
        ASSERT_NO_FATAL_FAILURE(WaitForNeutral());
        SetDriverKeyVolatile(true);
        ASSERT_NO_FATAL_FAILURE(ReachTrial());
        Touch(kDoor.x, kDoor.y);
        ASSERT_NO_FATAL_FAILURE(ExpectBoxAboveWindow(kTextRegistry));
    }
};

TEST_F(OrvendaEnd, RegistryAndDriverHoldTheSameRecordHoweverTheRunEnds)
{
    const struct Way {
        const char *what;
        const wchar_t *arguments;
        bool previous;        // a record stored, and in force in the driver, before the run
        bool refuseNeutral;   // the driver refuses every offsets request from the start
        void (OrvendaEnd::*act)();
        DWORD exitCode;
        Held held;
        InDriver inDriver = InDriver::AsStored;
    } ways[] = {
        {"Escape during T1", L"", true, false, &OrvendaEnd::EscapeAt1, 0, Held::Previous},
        {"Escape during T2", L"", true, false, &OrvendaEnd::EscapeAt2, 0, Held::Previous},
        {"Escape during T3", L"", true, false, &OrvendaEnd::EscapeAt3, 0, Held::Previous},
        {"Escape during T4", L"", true, false, &OrvendaEnd::EscapeAt4, 0, Held::Previous},
        {"Escape before the lift after T4", L"", true, false, &OrvendaEnd::EscapeBeforeTheLift, 0, Held::Previous},
        {"Alt+F4 during T2", L"", true, false, &OrvendaEnd::CloseCommandAt2, 0, Held::Previous},
        {"Alt+F4 on the test screen", L"", true, false, &OrvendaEnd::CloseCommandOnTestScreen, 0, Held::Previous},
        {"WM_CLOSE posted during T2", L"", true, false, &OrvendaEnd::PostCloseAt2, 0, Held::Previous},
        {"WM_CLOSE posted on the test screen", L"", true, false, &OrvendaEnd::PostCloseOnTestScreen, 0,
         Held::Previous},
        {"WM_CLOSE sent during T2", L"", true, false, &OrvendaEnd::SendCloseAt2, 0, Held::Previous},
        {"SC_CLOSE sent on the test screen", L"", true, false, &OrvendaEnd::SendCloseCommandOnTestScreen, 0,
         Held::Previous},
        {"session ends during T2", L"", true, false, &OrvendaEnd::SessionEndsAt2, 0, Held::Previous},
        {"session ends on the test screen", L"", true, false, &OrvendaEnd::SessionEndsOnTestScreen, 0,
         Held::Previous},
        {"session ends on the test screen, no record before", L"", false, false,
         &OrvendaEnd::SessionEndsOnTestScreen, 0, Held::Nothing},
        {"killed during T2", L"", true, false, &OrvendaEnd::KilledAt2, kKilled, Held::Previous, InDriver::Neutral},
        {"killed on the test screen", L"", true, false, &OrvendaEnd::KilledOnTestScreen, kKilled, Held::Previous,
         InDriver::Trial},
        {"killed on the test screen, no record before", L"", false, false, &OrvendaEnd::KilledOnTestScreen, kKilled,
         Held::Nothing, InDriver::Trial},
        {"Escape during T2, no record before", L"", false, false, &OrvendaEnd::EscapeAt2, 0, Held::Nothing},
        {"idle end during the targets", L"--idle-ms=1500", true, false, &OrvendaEnd::IdleDuringTargets, 0,
         Held::Previous},
        {"trial runs out, touches meanwhile", L"--idle-ms=2000", true, false, &OrvendaEnd::TrialRunsOut, 0,
         Held::Previous},
        {"trial runs out, no record before", L"--idle-ms=2000", false, false,
         &OrvendaEnd::TrialRunsOutAfterQuickTouches, 0, Held::Nothing},
        {"the door", L"", true, false, &OrvendaEnd::Door, 0, Held::Result},
        {"Escape on the test screen", L"", true, false, &OrvendaEnd::EscapeOnTestScreen, 0, Held::Result},
        {"neutral offsets refused", L"", true, true, &OrvendaEnd::NeutralRefused, 0xFFFFFFFFu, Held::Previous},
        {"neutral offsets refused, no record before", L"", false, true, &OrvendaEnd::NeutralRefused, 0xFFFFFFFFu,
         Held::Nothing},
        {"result refused", L"", true, false, &OrvendaEnd::ResultRefused, 0xFFFFFFFFu, Held::Previous},
        {"result refused, no record before", L"", false, false, &OrvendaEnd::ResultRefused, 0xFFFFFFFFu,
         Held::Nothing},
        {"key lost before the door", L"", true, false, &OrvendaEnd::ResultKeyLost, 0xFFFFFFFFu, Held::Nothing},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(sim.UseFrame(kResistive, 0x0325));
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kNtKey);
        if (w.previous) {
            ASSERT_NO_FATAL_FAILURE(UseStoredRecord(kPrevious));
        }
        if (w.refuseNeutral) {
            ASSERT_TRUE(sim.FailRequest(nt::RES_OFFSETS));
        }
        ASSERT_NO_FATAL_FAILURE(Start(w.arguments));
        ASSERT_NO_FATAL_FAILURE((this->*w.act)());
        EXPECT_EQ(WaitForEnd(), w.exitCode);

        CalibRecord record = {};
        const bool stored = ReadRecord(kNtKey, record);
        EXPECT_EQ(stored, w.held != Held::Nothing);
        if (w.held == Held::Previous) {
            EXPECT_EQ(record, kPrevious);
        } else if (w.held == Held::Result) {
            EXPECT_EQ(record, kExpected);
        }
        if (w.inDriver == InDriver::AsStored) {
            EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(stored ? record : NeutralRecord()))
                << "the driver disagrees with the registry";
        } else {
            EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(w.inDriver == InDriver::Trial ? kExpected : NeutralRecord()));
        }
        // Nothing of the run left behind: no partial record either.
        if (!stored) {
            HKEY key;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNtKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
                DWORD values = 99;
                RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                 nullptr, nullptr, nullptr);
                RegCloseKey(key);
                EXPECT_EQ(values, 0u);
            }
        }
        SetDriverKeyVolatile(false);
    }
}

// A box that nobody answers closes itself after the idle limit, and the run
// ends as its OK button would have ended it.
TEST_F(OrvendaEnd, BoxClosesItselfAfterTheIdleLimit)
{
    ASSERT_NO_FATAL_FAILURE(UseStoredRecord(kPrevious));
    ASSERT_TRUE(sim.FailRequest(nt::RES_OFFSETS));
    ASSERT_NO_FATAL_FAILURE(Start(L"--idle-ms=1500"));
    HWND box = WaitForMessageBox(child.pid(), 8000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ReadMessageBox(box).text, kTextDriver);
    const DWORD shown = GetTickCount();
    EXPECT_EQ(WaitForEnd(800), kStillRunning) << "closed well before the limit";
    EXPECT_EQ(WaitForEnd(8000), 0xFFFFFFFFu);
    EXPECT_GE(GetTickCount() - shown, 1000u);
    CalibRecord record = {};
    ASSERT_TRUE(ReadRecord(kNtKey, record));
    EXPECT_EQ(record, kPrevious);
    EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(kPrevious));
}

bool AnyBlackIn(int left, int top, int right, int bottom)
{
    HDC screen = GetDC(nullptr);
    bool black = false;
    for (int y = top; y < bottom && !black; y += 2)
        for (int x = left; x < right && !black; x += 2)
            black = GetPixel(screen, x, y) == RGB(0, 0, 0);
    ReleaseDC(nullptr, screen);
    return black;
}

// The lines of text on the 1024 x 768 screen: the instruction above the
// middle, the note on an inaccurate touch below it, the countdown above the door.
bool InstructionShown() { return AnyBlackIn(16, 336, 1008, 370); }
bool InaccurateShown() { return AnyBlackIn(16, 392, 1008, 426); }
bool CountdownShown() { return AnyBlackIn(16, 176, 1008, 210); }

// Points that do not line up store nothing and start again at T1 with a
// line that says so; the same run then takes good points.
TEST_F(OrvendaEnd, TouchBesideItsTargetStartsTheSequenceAgain)
{
    ASSERT_NO_FATAL_FAILURE(UseStoredRecord(kPrevious));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WaitForNeutral());
    ASSERT_NO_FATAL_FAILURE(WaitForFirstTarget());
    EXPECT_TRUE(InstructionShown()) << "no instruction while the targets are shown";
    EXPECT_FALSE(InaccurateShown());

    const ScreenPoint beside[4] = {kPoints[0], kPoints[1], kPoints[2], {kPoints[3].x, 640}};  // bottom edge off
    ASSERT_NO_FATAL_FAILURE(TouchAllTargets(beside, nt::BUZZER));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(beside[3].x, beside[3].y));
    // T1 animates again, under both lines.
    EXPECT_TRUE(WaitFor([] { return InaccurateShown(); }, 3000)) << "no line about the inaccurate touch";
    ASSERT_NO_FATAL_FAILURE(WaitForFirstTarget());
    EXPECT_TRUE(InstructionShown());
    EXPECT_EQ(Count(nt::RES_OFFSETS), 1u) << "points that do not line up were used";
    CalibRecord record = {};
    ASSERT_TRUE(ReadRecord(kNtKey, record));
    EXPECT_EQ(record, kPrevious);

    for (int t = 0; t < 4; ++t) {
        if (t < 3)
            Touch(kPoints[t].x, kPoints[t].y);
        else
            PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kPoints[t].x, kPoints[t].y));
        ASSERT_TRUE(WaitForCount(nt::BUZZER, 5 + t)) << "T" << t + 1 << " not taken again";
    }
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(kPoints[3].x, kPoints[3].y));
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 3; }, 5000));
    EXPECT_TRUE(WaitFor([] { return CountdownShown(); }, 3000)) << "no countdown on the test screen";
    EXPECT_FALSE(AnyBlackIn(16, 336, 700, 426)) << "the targets' lines stayed on the test screen";
    Touch(kDoor.x, kDoor.y);
    EXPECT_EQ(WaitForEnd(), 0u);
    ASSERT_TRUE(ReadRecord(kNtKey, record));
    EXPECT_EQ(record, kExpected);
    EXPECT_EQ(sim.ResistiveOffsets(), OffsetsOf(kExpected));
}

// The texts that cannot be read off the screen: whole and German, within the
// buffers the program loads them into (100 characters for a box, 255 for a line).
TEST(OrvendaTexts, TextsAreGermanAndFitTheirBuffers)
{
    HMODULE module = LoadLibraryExW(BesideTest(L"Orvenda.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const LANGID german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    const struct {
        UINT id;
        const wchar_t *text;
        size_t room;
    } cases[] = {{11, kTextDriver, 100},      {12, kTextNoRights, 100}, {13, kTextInstruction, 255},
                 {14, kTextInaccurate, 255}, {15, kTextCountdown, 255}};
    for (const auto &c : cases) {
        const std::wstring text = LoadStringIn(module, c.id, german);
        EXPECT_EQ(text, c.text) << "id " << c.id;
        EXPECT_LE(text.size(), c.room) << "id " << c.id;
    }
    FreeLibrary(module);
}

}  // namespace
