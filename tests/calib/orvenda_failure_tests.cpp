// Orvenda.exe when the driver refuses the offsets, when nobody touches the
// frame any more, and the texts it says so with.
#include "orvenda_fixture.h"
#include "resources.h"

namespace {

const ScreenPoint kPoints[4] = {{60, 40}, {45, 725}, {980, 55}, {970, 712}};
const CalibRecord kExpected = {36, 0, 4096, 4058, 4060, 4058};
const CalibRecord kPrevious = {100, 110, 3000, 3100, 2900, 2990};

std::vector<BYTE> OffsetsOf(const CalibRecord &r)
{
    return Words({1, r.leftMarginX, r.leftMarginY, r.rightMarginX, r.rightMarginY});
}

class OrvendaFailure : public OrvendaTest {
protected:
    // The offsets requests in the journal with whether the driver took them.
    std::vector<std::pair<std::vector<BYTE>, bool>> Offsets()
    {
        std::vector<std::pair<std::vector<BYTE>, bool>> out;
        for (const SimEntry &e : sim.Journal()) {
            if (e.kind == SIM_KIND_IOCTL && e.code == nt::RES_OFFSETS)
                out.push_back({std::vector<BYTE>(e.in, e.in + (e.inSize < SIM_JOURNAL_BYTES ? e.inSize
                                                                                            : SIM_JOURNAL_BYTES)),
                               e.ok != 0});
        }
        return out;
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
};

TEST_F(OrvendaFailure, RefusedNeutralOffsetsEndTheRunWithTheStoredValuesUntouched)
{
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "a record stored" : "no record stored");
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kNtKey);
        if (stored) {
            ASSERT_TRUE(WriteRecord(kNtKey, kPrevious));
        }
        ASSERT_TRUE(sim.ClearJournal());
        ASSERT_TRUE(sim.FailRequest(nt::RES_OFFSETS));
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(ExpectBoxAboveWindow(kTextDriver));
        EXPECT_EQ(WaitForEnd(), 0xFFFFFFFFu);
        CalibRecord record = {};
        EXPECT_EQ(ReadRecord(kNtKey, record), stored);
        if (stored) {
            EXPECT_EQ(record, kPrevious);
        }
        EXPECT_EQ(Offsets(), (std::vector<std::pair<std::vector<BYTE>, bool>>{
                                 {OffsetsOf(NeutralRecord()), false}}));
        EXPECT_EQ(Count(nt::BUZZER), 0u) << "the run went on";
        ASSERT_TRUE(sim.FailRequest(0));
    }
}

// The driver takes the neutral offsets, then refuses the result: the values
// before the run go back to the registry and the driver, as far as they go.
TEST_F(OrvendaFailure, RefusedResultPutsThePreviousValuesBack)
{
    const auto neutral = OffsetsOf(NeutralRecord()), result = OffsetsOf(kExpected),
               previous = OffsetsOf(kPrevious);
    const auto reset = Words({0, 0, 0, 4095, 4095});  // the library's, before new offsets
    const struct {
        const char *what;
        bool stored;
        long failures;  // offsets requests refused after the neutral ones
        std::vector<std::pair<std::vector<BYTE>, bool>> offsets;
    } cases[] = {
        {"driver takes the previous values back", true, 2,
         {{neutral, true}, {reset, false}, {result, false}, {previous, true}}},
        {"driver refuses everything", true, -1, {{neutral, true}, {reset, false}, {result, false}, {previous, false}}},
        // Nothing to go back to: the run's values leave the registry, and
        // the driver keeps the neutral offsets it uses without a record.
        {"no record before", false, -1, {{neutral, true}, {reset, false}, {result, false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kNtKey);
        if (c.stored) {
            ASSERT_TRUE(WriteRecord(kNtKey, kPrevious));
        }
        ASSERT_TRUE(sim.ClearJournal());
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 1; }, 5000));
        ASSERT_TRUE(sim.FailRequest(nt::RES_OFFSETS, c.failures));
        ASSERT_NO_FATAL_FAILURE(TouchAllTargets(kPoints, nt::BUZZER));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(kPoints[3].x, kPoints[3].y));

        ASSERT_NO_FATAL_FAILURE(ExpectBoxAboveWindow(kTextDriver));
        EXPECT_EQ(WaitForEnd(), 0xFFFFFFFFu);
        CalibRecord record = {};
        EXPECT_EQ(ReadRecord(kNtKey, record), c.stored);
        if (c.stored) {
            EXPECT_EQ(record, kPrevious);
        }
        EXPECT_EQ(Offsets(), c.offsets);
        ASSERT_TRUE(sim.FailRequest(0));
    }
}

// Nobody touches: the run ends as Escape ends it, with 0 and the neutral
// record in force, and no box that would keep the window up.
TEST_F(OrvendaFailure, NoTouchWithinTheLimitEndsTheRunAsEscapeDoes)
{
    ASSERT_TRUE(WriteRecord(kNtKey, kPrevious));
    ASSERT_NO_FATAL_FAILURE(Start(L"--idle-ms=2000"));
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 1; }, 5000));
    EXPECT_EQ(WaitForEnd(1000), kStillRunning) << "ended well before the limit";
    EXPECT_EQ(WaitForEnd(8000), 0u);
    CalibRecord record = {};
    ASSERT_TRUE(ReadRecord(kNtKey, record));
    EXPECT_EQ(record, NeutralRecord());
    EXPECT_EQ(Count(nt::BUZZER), 0u);
}

// Each touch starts the limit again, and the test screen has it too.
TEST_F(OrvendaFailure, TouchesRestartTheLimitAndTheTestScreenEndsAfterItToo)
{
    const DWORD limit = 3000, gap = 1200;
    ASSERT_NO_FATAL_FAILURE(Start(L"--idle-ms=" + std::to_wstring(limit)));
    // The neutral offsets come after the window's first painting, which
    // wipes a ring that an earlier run left on the screen.
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 1; }, 5000));
    ASSERT_NO_FATAL_FAILURE(WaitForFirstTarget());
    const DWORD first = GetTickCount();
    for (int t = 0; t < 4; ++t) {
        if (t > 0)
            Sleep(gap);
        Touch(kPoints[t].x, kPoints[t].y);
        ASSERT_TRUE(WaitForCount(nt::BUZZER, t + 1)) << "T" << t + 1 << " not taken";
    }
    ASSERT_GT(GetTickCount() - first, limit) << "the touches did not outlast one limit";
    // The lift after T4 (the touch above lifted too) computed the result.
    ASSERT_TRUE(WaitFor([&] { return Count(nt::RES_OFFSETS) == 3; }, 5000));
    EXPECT_TRUE(child.Running());
    EXPECT_EQ(WaitForEnd(1500), kStillRunning) << "ended well before the limit";
    EXPECT_EQ(WaitForEnd(10000), 0u);
    CalibRecord record = {};
    ASSERT_TRUE(ReadRecord(kNtKey, record));
    EXPECT_EQ(record, kExpected);
}

// The texts that have no run of their own here (the refusal needs a
// registry that refuses, which Wine's does not): whole and German, within
// the 100 characters the program loads.
TEST(OrvendaTexts, NewMessagesAreGermanAndFitTheBuffer)
{
    HMODULE module = LoadLibraryExW(BesideTest(L"Orvenda.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const LANGID german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    const struct {
        UINT id;
        const wchar_t *text;
    } cases[] = {{11, kTextDriver}, {12, kTextNoRights}};
    for (const auto &c : cases) {
        const std::wstring text = LoadStringIn(module, c.id, german);
        EXPECT_EQ(text, c.text) << "id " << c.id;
        EXPECT_LE(text.size(), 100u) << "id " << c.id;
    }
    FreeLibrary(module);
}

}  // namespace
