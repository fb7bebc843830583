// The infrared and backlight pages' tables and result lists, without windows.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "display_values.h"
#include "ir_results.h"
#include "ir_settings.h"
#include "ir_test_run.h"
#include "program_start.h"

using Lines = std::vector<std::wstring>;

namespace {
// One three-byte record of a test result: the X line, the Y line and a value; 0xFF on an axis
// names no line there.
struct Entry {
    BYTE x, y, value;
};

// A prepared buffer (as the page reads into) with `entries` from entry 0 on.
std::vector<BYTE> Result(std::initializer_list<Entry> entries)
{
    std::vector<BYTE> result(TEST_RESULT_SIZE);
    // Sets bytes 0 and 1 to 0xFF and the rest to 0, so an empty entry list reads as entry 0 naming
    // no line.
    PrepareTestResult(result.data());
    size_t i = 0;
    for (const Entry &e : entries) {
        // Entries overwrite the prepared bytes from byte 0 on; bytes after the last entry keep
        // their prepared value.
        result[i++] = e.x;
        result[i++] = e.y;
        result[i++] = e.value;
    }
    return result;
}
}

TEST(TestResultBuffer, PreparedAsFaultFreeLineTestWhateverItHeldBefore)
{
    // Filling with 0x5A first shows that PrepareTestResult overwrites every byte.
    std::vector<BYTE> result(TEST_RESULT_SIZE, 0x5A);
    PrepareTestResult(result.data());
    EXPECT_EQ(0xFF, result[0]);
    EXPECT_EQ(0xFF, result[1]);
    for (size_t i = 2; i < result.size(); ++i)
        ASSERT_EQ(0, result[i]) << "byte " << i;
}

struct ListCase {
    const char *name;
    std::vector<BYTE> result;
    Lines lineTest, analogTest;
};

// The line list ignores the value and keeps the driver's order, naming entries with one line only.
// The analog list skips value 255 and ends at an entry naming no line or both lines. Percent is
// value*100/255 truncated: 128 gives 50, 254 gives 99, 3 gives 1, 1 gives 0. The line number is
// right-aligned to width 5 in the line list and to width 3 in the analog list.
TEST(TestResultLists, Cases)
{
    const ListCase cases[] = {
        {"unfilled", Result({}), {L"All lines O.K."}, {}},
        {"entry 0 names no line, later entries ignored", Result({{0xFF, 0xFF, 7}, {4, 0xFF, 9}}),
         {L"All lines O.K."}, {}},
        {"X then Y, (0,0,0) adds nothing", Result({{12, 0xFF, 0}, {0xFF, 3, 0}, {0, 0, 0}}),
         {L"X:   12", L"Y:    3"}, {L"X: 12 ->   0%", L"Y:  3 ->   0%"}},
        {"analog: value 0xFF skipped, no-line entry ends", Result({{0xFF, 7, 255}, {5, 0xFF, 128}, {0xFF, 0xFF, 0}}),
         {L"Y:    7", L"X:    5"}, {L"X:  5 ->  50%"}},
        {"line 0 on each axis, three-digit lines", Result({{0xFF, 0, 1}, {0, 0xFF, 254}, {254, 0xFF, 3}}),
         {L"Y:    0", L"X:    0", L"X:  254"}, {L"Y:  0 ->   0%", L"X:  0 ->  99%", L"X:254 ->   1%"}},
        {"both lines given: the line list skips it, the analog list ends",
         Result({{1, 0xFF, 255}, {2, 3, 10}, {0xFF, 4, 51}}), {L"X:    1", L"Y:    4"}, {}},
        {"value 255 percent boundary", Result({{9, 0xFF, 255}, {8, 0xFF, 254}, {0xFF, 0xFF, 0}}),
         {L"X:    9", L"X:    8"}, {L"X:  8 ->  99%"}},
    };
    for (const ListCase &c : cases) {
        EXPECT_EQ(c.lineTest, LineTestLines(c.result.data())) << c.name;
        EXPECT_EQ(c.analogTest, AnalogTestLines(c.result.data())) << c.name;
    }
}

// 255 entries of 3 bytes fill the 765-byte record.
TEST(TestResultLists, AllEntriesAreReadAndNoMore)
{
    // 255 entries, each naming one line; the byte after the record must not count.
    std::vector<BYTE> result(TEST_RESULT_SIZE + 3, 0);
    // Even i names X line i/2, odd i names Y line i/2. So i=254 is X:127 at the back, and i=253 is
    // Y:126 at index 253; value 51 gives 20%.
    for (int i = 0; i < 255; ++i) {
        bool x = i % 2 == 0;
        result[3 * i] = x ? static_cast<BYTE>(i / 2) : 0xFF;
        result[3 * i + 1] = x ? 0xFF : static_cast<BYTE>(i / 2);
        result[3 * i + 2] = 51;
    }
    // Bytes 765 and 766 form an X-line entry {1, 0xFF, 0}, which would add a 256th item if the
    // reader ran past the record.
    result[TEST_RESULT_SIZE] = 1;
    result[TEST_RESULT_SIZE + 1] = 0xFF;
    Lines line = LineTestLines(result.data()), analog = AnalogTestLines(result.data());
    ASSERT_EQ(255u, line.size());
    ASSERT_EQ(255u, analog.size());
    EXPECT_EQ(L"X:    0", line.front());
    EXPECT_EQ(L"X:  127", line.back());
    EXPECT_EQ(L"Y:  126", line[253]);
    EXPECT_EQ(L"X:127 ->  20%", analog.back());
}

// The stored byte's ranges are 0–32 MIN, 33–95 DEFAULT, 96–253 MID, 254 MAX and 255 OFF; each
// border is checked on both sides.
TEST(LineTimeoutTable, StoredByteSelectsButtonAtTheBorders)
{
    const struct {
        BYTE stored;
        LineTimeoutButton button;
    } cases[] = {
        {0, LINE_TIMEOUT_MIN},       {32, LINE_TIMEOUT_MIN},    {33, LINE_TIMEOUT_DEFAULT},
        {95, LINE_TIMEOUT_DEFAULT},  {96, LINE_TIMEOUT_MID},    {253, LINE_TIMEOUT_MID},
        {254, LINE_TIMEOUT_MAX},     {255, LINE_TIMEOUT_OFF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.button, LineTimeoutButtonFor(c.stored)) << "stored " << int(c.stored);
}

// Each button's byte falls in that button's own stored range (16 in 0–32, 64 in 33–95, 250 in
// 96–253), so sending and re-reading round-trips.
TEST(LineTimeoutTable, ButtonBytesSelectTheirOwnButton)
{
    const BYTE bytes[LINE_TIMEOUT_BUTTONS] = {16, 64, 250, 254, 255};
    for (int b = 0; b < LINE_TIMEOUT_BUTTONS; ++b) {
        auto button = static_cast<LineTimeoutButton>(b);
        EXPECT_EQ(bytes[b], LineTimeoutByte(button));
        EXPECT_EQ(button, LineTimeoutButtonFor(LineTimeoutByte(button)));
    }
}

TEST(ChoiceTables, TouchModeTouchdownAndBrightness)
{
    const struct {
        BYTE stored;
        int choice;
        BYTE sent;
    } modes[] = {{9, 0, 9}, {7, 0, 9}, {0, 0, 9}, {12, 1, 12}, {2, 2, 2}, {255, 0, 9}};
    for (const auto &m : modes) {
        EXPECT_EQ(m.choice, TouchModeChoiceFor(m.stored)) << int(m.stored);
        EXPECT_EQ(m.sent, TouchModeByte(TouchModeChoiceFor(m.stored))) << int(m.stored);
    }
    // No selection (-1) also sends 9.
    EXPECT_EQ(9, TouchModeByte(-1));

    const struct {
        BYTE stored;
        int choice;
        BYTE sent;
    } touchdowns[] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {255, 0, 0}};
    for (const auto &t : touchdowns) {
        EXPECT_EQ(t.choice, TouchdownChoiceFor(t.stored)) << int(t.stored);
        EXPECT_EQ(t.sent, WideTouchAreaByte(TouchdownChoiceFor(t.stored))) << int(t.stored);
    }

    const struct {
        BYTE intensity;
        int choice;
    } brightness[] = {{32, 0}, {64, 1}, {0, -1}, {33, -1}, {63, -1}, {255, -1}};
    for (const auto &b : brightness)
        EXPECT_EQ(b.choice, BrightnessChoiceFor(b.intensity)) << int(b.intensity);
    EXPECT_EQ(32, IntensityFor(0));
    EXPECT_EQ(64, IntensityFor(1));
    EXPECT_EQ(64, IntensityFor(-1));
}

TEST(ProgramStart, CalibrationProgramInTheSystemFolder)
{
    // The folder and the program name are joined with one backslash.
    EXPECT_EQ(L"C:\\windows\\system32\\orvenda.exe", CalibrationProgramPath(L"C:\\windows\\system32"));
}

// A recording driver for the test procedure.
namespace {
// One driver call as the fake sees it, compared field by field so a whole call sequence can be
// matched at once.
struct FakeCall {
    char kind;  // 'w' write, 'r' read, 's' wait
    TouchRequest request;  // the page's driver access picks the platform's number
    std::vector<BYTE> data;  // write: input; read: the buffer as the driver found it (first 6 bytes)
    bool operator==(const FakeCall &o) const { return kind == o.kind && request == o.request && data == o.data; }
};
// Shared by the fakes and reset by each case: the calls in order, and whether writes and reads
// report success.
std::vector<FakeCall> g_calls;
int g_writeOk = 1, g_readOk = 1;

int FakeWrite(const void *in, DWORD size, TouchRequest request)
{
    const BYTE *b = static_cast<const BYTE *>(in);
    g_calls.push_back({'w', request, std::vector<BYTE>(b, b + size)});
    return g_writeOk;
}
int FakeRead(void *out, DWORD size, TouchRequest request)
{
    BYTE *b = static_cast<BYTE *>(out);
    // Only the first 6 bytes are recorded, before anything is filled, so the record shows what
    // RunIrTest put in the buffer before the read.
    g_calls.push_back({'r', request, std::vector<BYTE>(b, b + 6)});
    EXPECT_EQ(TEST_RESULT_SIZE, size);
    // A successful read marks byte 0, so the test can check that RunIrTest keeps the driver's
    // bytes afterwards.
    if (g_readOk)
        b[0] = 42;
    return g_readOk;
}
int FakeWait()
{
    // A wait has no request; TOUCH_REQUEST_COUNT stands in its place as a marker.
    g_calls.push_back({'s', TOUCH_REQUEST_COUNT, {}});
    return 1;
}
const IrTestDriver kFake = {FakeWrite, FakeRead, FakeWait};
// The first 6 bytes of a buffer after PrepareTestResult.
const std::vector<BYTE> kPrepared = {0xFF, 0xFF, 0, 0, 0, 0};
const FakeCall kWait = {'s', TOUCH_REQUEST_COUNT, {}};
const FakeCall kReadResult = {'r', IOCTL_TOUCH_GET_TEST_RESULT, kPrepared};

// Lets gtest print a FakeCall in a failure message.
void PrintTo(const FakeCall &c, std::ostream *os) { *os << c.kind << " request " << c.request; }
}

// On NT the test is started by a write with two zero bytes, then the code waits and reads the
// result with the get-result request. A failed start stops before the wait. On 9x there is one
// read with the start request and no wait.
TEST(TestProcedure, RequestsByPlatformTestAndFailure)
{
    const struct {
        const char *name;
        IrTestKind kind;
        PlatformKind platform;
        int writeOk, readOk;
        IrTestOutcome outcome;
        std::vector<FakeCall> calls;
    } cases[] = {
        {"NT line test", IR_LINE_TEST, PLATFORM_NT, 1, 1, IR_TEST_DONE,
         {{'w', IOCTL_TOUCH_START_LINE_TEST, {0, 0}}, kWait, kReadResult}},
        {"NT analog test", IR_ANALOG_TEST, PLATFORM_NT, 1, 1, IR_TEST_DONE,
         {{'w', IOCTL_TOUCH_START_ANALOG_TEST, {0, 0}}, kWait, kReadResult}},
        {"NT start fails: no wait, no read", IR_LINE_TEST, PLATFORM_NT, 0, 1, IR_TEST_START_FAILED,
         {{'w', IOCTL_TOUCH_START_LINE_TEST, {0, 0}}}},
        {"NT read fails", IR_ANALOG_TEST, PLATFORM_NT, 1, 0, IR_TEST_READ_FAILED,
         {{'w', IOCTL_TOUCH_START_ANALOG_TEST, {0, 0}}, kWait, kReadResult}},
        {"9x line test: its 9x number reads at once", IR_LINE_TEST, PLATFORM_9X, 1, 1, IR_TEST_DONE,
         {{'r', IOCTL_TOUCH_START_LINE_TEST, kPrepared}}},
        {"9x analog test", IR_ANALOG_TEST, PLATFORM_9X, 1, 1, IR_TEST_DONE,
         {{'r', IOCTL_TOUCH_START_ANALOG_TEST, kPrepared}}},
        {"9x read fails", IR_ANALOG_TEST, PLATFORM_9X, 1, 0, IR_TEST_READ_FAILED,
         {{'r', IOCTL_TOUCH_START_ANALOG_TEST, kPrepared}}},
    };
    for (const auto &c : cases) {
        g_calls.clear();
        g_writeOk = c.writeOk;
        g_readOk = c.readOk;
        // The 0x77 fill shows that the buffer is prepared before the read: the fake's record holds
        // kPrepared, not 0x77.
        std::vector<BYTE> result(TEST_RESULT_SIZE, 0x77);
        EXPECT_EQ(c.outcome, RunIrTest(c.kind, c.platform, kFake, result.data())) << c.name;
        EXPECT_EQ(c.calls, g_calls) << c.name;
        if (c.outcome == IR_TEST_DONE) {
            EXPECT_EQ(42, result[0]) << c.name << ": the driver's bytes are kept";
        }
    }
}
