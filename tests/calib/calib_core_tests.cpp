// What the calibration program decides before and around its window: the
// single-instance lock, the key check before anything is changed, the
// previous record it can go back to, and the idle limit's argument.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "calib_store.h"
#include "idle_limit.h"
#include "single_instance.h"
#include "trial_clock.h"
#include "window_end.h"

namespace {

// --- Single instance -------------------------------------------------------

HANDLE g_mutexAnswer;
// Set as the last error just before returning, so TakeInstanceLock sees GetLastError as it would
// after a real CreateMutex call.
DWORD g_mutexError;
std::string g_mutexName;

// Records the name it was asked for and gives back the current case's handle and error.
HANDLE FakeCreateMutex(const char *name)
{
    g_mutexName = name;
    SetLastError(g_mutexError);
    return g_mutexAnswer;
}

TEST(InstanceLock, ExistingOrRefusedMutexMeansAnotherInstance)
{
    // A made-up value that is only compared and never used as a real handle.
    HANDLE some = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x1234));
    const struct {
        const char *what;
        HANDLE answer;
        DWORD error;
        bool otherRunning;
    } cases[] = {
        {"created", some, ERROR_SUCCESS, false},
        {"already there", some, ERROR_ALREADY_EXISTS, true},
        // An elevated instance holds it and this one may not open it.
        {"refused", nullptr, ERROR_ACCESS_DENIED, true},
        {"other failure", nullptr, ERROR_INVALID_NAME, false},
    };
    // Only ERROR_ALREADY_EXISTS and ERROR_ACCESS_DENIED mean another instance; any other failure
    // counts as none running. The handle comes back unchanged in every case, including null.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        g_mutexAnswer = c.answer;
        g_mutexError = c.error;
        const InstanceLock lock = TakeInstanceLock("OrvendaMutex", FakeCreateMutex);
        EXPECT_EQ(g_mutexName, "OrvendaMutex");
        EXPECT_EQ(lock.otherRunning, c.otherRunning);
        EXPECT_EQ(lock.mutex, c.answer);
    }
}

// A real named mutex: the second taker gets a handle but sees the name already there. Once both
// handles are closed the object is gone, so a third taker creates it anew.
TEST(InstanceLock, RealMutexSeesTheSecondTaker)
{
    const char name[] = "CalibCoreTestsMutex";
    const InstanceLock first = TakeInstanceLock(name);
    ASSERT_NE(first.mutex, nullptr);
    EXPECT_FALSE(first.otherRunning);
    const InstanceLock second = TakeInstanceLock(name);
    EXPECT_TRUE(second.otherRunning);
    CloseHandle(second.mutex);
    CloseHandle(first.mutex);
    const InstanceLock again = TakeInstanceLock(name);
    EXPECT_FALSE(again.otherRunning) << "the name outlived its holders";
    CloseHandle(again.mutex);
}

// --- The key check ---------------------------------------------------------

LONG g_keyAnswer;
// Collects every path asked for, so the test can check that exactly one key was opened.
std::vector<std::string> g_keyPaths;
REGSAM g_keyAccess;

// A failure answer is returned without touching *key. On success, a real scratch key under
// HKEY_CURRENT_USER is handed out, so CheckCalibrationKey closes a real handle.
LONG FakeCreateKey(const char *path, REGSAM access, HKEY *key)
{
    g_keyPaths.push_back(path);
    g_keyAccess = access;
    if (g_keyAnswer != ERROR_SUCCESS)
        return g_keyAnswer;
    // A real key, so that closing it is real too.
    return RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\CalibCoreTests", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           key, nullptr);
}

// Only ERROR_ACCESS_DENIED becomes Refused. Any other error, including a missing key, becomes
// Failed. The same holds for both platform kinds.
TEST(CalibrationKeyCheck, AccessDeniedIsARefusalOtherFailuresAreFailures)
{
    const struct {
        LONG answer;
        KeyAccess expected;
    } cases[] = {
        {ERROR_SUCCESS, KeyAccess::Writable},
        {ERROR_ACCESS_DENIED, KeyAccess::Refused},
        {ERROR_CHILD_MUST_BE_VOLATILE, KeyAccess::Failed},
        {ERROR_FILE_NOT_FOUND, KeyAccess::Failed},
    };
    const PlatformKind kinds[] = {PLATFORM_NT, PLATFORM_9X};
    for (PlatformKind kind : kinds) {
        for (const auto &c : cases) {
            SCOPED_TRACE("platform " + std::to_string(kind) + ", answer " + std::to_string(c.answer));
            g_keyAnswer = c.answer;
            g_keyPaths.clear();
            EXPECT_EQ(CheckCalibrationKey(kind, FakeCreateKey), c.expected);
            // The key that storing writes, asked for writing.
            EXPECT_EQ(g_keyPaths, std::vector<std::string>{CalibKeyPath(kind)});
            // The access asked for must include KEY_SET_VALUE; other rights may come with it.
            EXPECT_EQ(g_keyAccess & KEY_SET_VALUE, static_cast<REGSAM>(KEY_SET_VALUE));
        }
    }
    // Removes the scratch key that the success cases created.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\CalibCoreTests");
}

// --- The previous record ---------------------------------------------------

class PreviousRecord : public testing::Test {
protected:
    // Each test starts and ends without the NT calibration key.
    void SetUp() override { RegDeleteTreeA(HKEY_LOCAL_MACHINE, CalibKeyPath(PLATFORM_NT)); }
    void TearDown() override { RegDeleteTreeA(HKEY_LOCAL_MACHINE, CalibKeyPath(PLATFORM_NT)); }

    // Opens the key, or creates it if it is missing; gives nullptr on failure, which the callers
    // assert against.
    static HKEY Key()
    {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, CalibKeyPath(PLATFORM_NT), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        return key;
    }
};

// ReadCalibration succeeds only while all six values are present as DWORDs.
TEST_F(PreviousRecord, OnlyAWholeRecordCounts)
{
    const CalibRecord stored = {11, 12, 4000, 3900, 3989, 3888};
    CalibRecord read = {};
    EXPECT_FALSE(ReadCalibration(PLATFORM_NT, read)) << "no key";

    ASSERT_EQ(StoreCalibration(PLATFORM_NT, stored), StoreResult::Stored);
    ASSERT_TRUE(ReadCalibration(PLATFORM_NT, read));
    EXPECT_TRUE(read == stored);

    HKEY key = Key();
    ASSERT_NE(key, nullptr);
    const char text[] = "7";
    // Replaces the DWORD of the same name with a string value.
    ASSERT_EQ(RegSetValueExA(key, "ActivAreaY", 0, REG_SZ, reinterpret_cast<const BYTE *>(text), sizeof text),
              ERROR_SUCCESS);
    EXPECT_FALSE(ReadCalibration(PLATFORM_NT, read)) << "a value of another type";
    // With the value deleted, five of the six remain.
    ASSERT_EQ(RegDeleteValueA(key, "ActivAreaY"), ERROR_SUCCESS);
    EXPECT_FALSE(ReadCalibration(PLATFORM_NT, read)) << "a value missing";
    RegCloseKey(key);
}

// A writer that refuses the value with index g_refuse (counting writes from 0).
int g_refuse;
int g_writes;

// Counts every call. The call with index g_refuse gets ERROR_ACCESS_DENIED; every other call goes
// on to WriteDwordValue.
LONG RefusingWriter(HKEY key, const char *name, DWORD value)
{
    if (g_writes++ == g_refuse)
        return ERROR_ACCESS_DENIED;
    return WriteDwordValue(key, name, value);
}

// A record that cannot be written whole leaves the key as it was: values
// written before the refused one get back what they held, or go again.
TEST_F(PreviousRecord, ARefusedValuePutsBackTheOnesWrittenBeforeIt)
{
    const CalibRecord before = {11, 12, 4000, 3900, 3989, 3888};
    const CalibRecord update = {1, 2, 3, 4, 5, 6};
    // Two starting states: a whole stored record, or a key holding only a string RightMarginX.
    for (bool whole : {true, false}) {
        // Each of the six values is refused in turn, from the first write (0) to the last (5).
        for (int refused = 0; refused < 6; ++refused) {
            SCOPED_TRACE(std::string(whole ? "a record before" : "one other value before") + ", value " +
                         std::to_string(refused) + " refused");
            RegDeleteTreeA(HKEY_LOCAL_MACHINE, CalibKeyPath(PLATFORM_NT));
            HKEY key = Key();
            ASSERT_NE(key, nullptr);
            if (whole) {
                ASSERT_EQ(StoreCalibration(PLATFORM_NT, before), StoreResult::Stored);
            } else {
                const char text[] = "x";  // a value of another type stays as it was
                ASSERT_EQ(RegSetValueExA(key, "RightMarginX", 0, REG_SZ, reinterpret_cast<const BYTE *>(text),
                                         sizeof text),
                          ERROR_SUCCESS);
            }
            g_refuse = refused;
            g_writes = 0;
            EXPECT_EQ(StoreCalibration(PLATFORM_NT, update, RefusingWriter), StoreResult::ValueFailed);
            // Exactly refused + 1 calls means nothing passed through the writer after the refusal,
            // putting back included.
            EXPECT_EQ(g_writes, refused + 1) << "went on after the refusal";

            CalibRecord read = {};
            EXPECT_EQ(ReadCalibration(PLATFORM_NT, read), whole);
            if (whole) {
                EXPECT_TRUE(read == before);
            } else {
                // Starts at 99 so that a count the call does not fill in fails the check.
                DWORD values = 99;
                ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                           nullptr, nullptr, nullptr, nullptr),
                          ERROR_SUCCESS);
                // The values written before the refusal are gone again, and the string value is
                // left with its type and text.
                EXPECT_EQ(values, 1u);
                char text[8] = "";
                DWORD type = 0, size = sizeof text;
                ASSERT_EQ(RegQueryValueExA(key, "RightMarginX", nullptr, &type, reinterpret_cast<BYTE *>(text),
                                           &size),
                          ERROR_SUCCESS);
                EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
                EXPECT_STREQ(text, "x");
            }
            RegCloseKey(key);
        }
    }
}

// --- The trial ---------------------------------------------------------------

TEST(TrialClock, CountsWholeSecondsDownAndTicksWhenTheNumberChanges)
{
    // left is limit minus elapsed, never below 0. shown is the whole seconds rounded up: 119001
    // gives 120, and 500 gives 1. nextTick is the milliseconds until shown changes: left % 1000,
    // or 1000 on an exact second. At 0 it is 1.
    const struct {
        UINT limit;
        DWORD elapsed;
        UINT left, shown, nextTick;
    } cases[] = {
        {120000, 0, 120000, 120, 1000},
        {120000, 1, 119999, 120, 999},
        {120000, 999, 119001, 120, 1},
        {120000, 1000, 119000, 119, 1000},
        {120000, 119500, 500, 1, 500},
        {120000, 120000, 0, 0, 1},
        {120000, 500000, 0, 0, 1},
        {2000, 300, 1700, 2, 700},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " ms, " + std::to_string(c.elapsed) + " elapsed");
        const UINT left = TrialMsLeft(c.limit, c.elapsed);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(TrialSecondsShown(left), c.shown);
        EXPECT_EQ(TrialNextTick(left), c.nextTick);
    }
    // The literal is split after \x00fc because the following 'c' is a hex digit and would
    // otherwise join the escape.
    EXPECT_EQ(CountdownText(L"in %u Sek. zur\x00fc"
                            L"ck",
                            120),
              L"in 120 Sek. zur\x00fc"
              L"ck");
    // A format without %u comes back unchanged.
    EXPECT_EQ(CountdownText(L"ohne Zahl", 7), L"ohne Zahl");
}

// --- Messages that end the run -------------------------------------------

TEST(WindowEnd, ClosesAndTheSessionsEndEndTheRunOtherMessagesDoNot)
{
    const struct {
        UINT message;
        WPARAM wParam;
        WindowEnd end;
    } cases[] = {
        {WM_CLOSE, 0, WindowEnd::Close},
        {WM_SYSCOMMAND, SC_CLOSE, WindowEnd::Close},
        {WM_SYSCOMMAND, SC_CLOSE | 0x2, WindowEnd::Close},  // the system's low bits (Alt+F4 by key)
        {WM_SYSCOMMAND, SC_MINIMIZE, WindowEnd::None},
        {WM_SYSCOMMAND, SC_KEYMENU, WindowEnd::None},
        {WM_QUERYENDSESSION, 0, WindowEnd::SessionEnd},
        {WM_ENDSESSION, TRUE, WindowEnd::SessionEnd},
        {WM_ENDSESSION, FALSE, WindowEnd::None},  // another program refused: the session goes on
        {WM_DESTROY, 0, WindowEnd::Gone},
        {WM_KEYDOWN, VK_ESCAPE, WindowEnd::None},  // the phases decide Escape
        {WM_TIMER, 1, WindowEnd::None},
    };
    // SC_CLOSE is recognised with the low bits ignored; WM_ENDSESSION counts as the session's end
    // only with wParam TRUE.
    for (const auto &c : cases) {
        EXPECT_EQ(WindowEndFor(c.message, c.wParam), c.end)
            << "message 0x" << std::hex << c.message << ", wParam 0x" << c.wParam;
    }
}

// --- The idle limit --------------------------------------------------------

TEST(IdleLimit, OnlyAWellFormedShorterLimitReplacesTwoMinutes)
{
    // Two minutes, the limit used whenever the argument does not replace it.
    EXPECT_EQ(kIdleLimitMs, 120000u);
    // Only a token "--idle-ms=" at the start or after whitespace, followed by digits alone, giving
    // 1 to 120000, replaces the limit. Zero, larger values, an empty value, trailing characters, a
    // sign and other spellings all keep the default. 4294968000 is past 2^32 (4294967296) and
    // would wrap to 704 if taken modulo 32 bits.
    const struct {
        const char *arguments;
        UINT limit;
    } cases[] = {
        {nullptr, 120000},
        {"", 120000},
        {"--idle-ms=1500", 1500},
        {"  other --idle-ms=1\t", 1},
        {"--idle-ms=120000", 120000},
        {"--idle-ms=120001", 120000},
        {"--idle-ms=0", 120000},
        {"--idle-ms=", 120000},
        {"--idle-ms=15x", 120000},
        {"--idle-ms=-5", 120000},
        {"--idle-ms=4294968000", 120000},  // past 32 bits
        {"x--idle-ms=1500", 120000},
        {"--idle-ms 1500", 120000},
        {"/idle-ms=1500", 120000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IdleLimitFromArguments(c.arguments), c.limit) << (c.arguments ? c.arguments : "(null)");
}

}  // namespace
