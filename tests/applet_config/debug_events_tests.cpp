// The debug page's record decoding, status texts, list lines and command
// record, as tables.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "debug_events.h"

namespace {

// One table row: infrared picks the record layout, three bytes (x, y, status) or six (x, y and
// status as little-endian words, so 0x34 0x12 reads 4660); line is the expected text, and exitBeep
// the expected beep.
struct RecordCase {
    const char *name;
    bool infrared;
    std::vector<BYTE> record;
    bool exitBeepWanted;
    bool overrun;
    const char *line;  // nullptr: no event line
    bool exitBeep;
};

// Bit 0x10 marks an overrun and is cleared from the shown status (0x14 shows 4h, 0xFF shows EFh);
// with both coordinates at their maximum (255/255, or 4095/4095 resistive) the record is only the
// marker and gives no line. Status 0x80 beeps only when exitBeepWanted is set.
const RecordCase kRecords[] = {
    {"plain", true, {10, 20, 0x00}, false, false, "X: 10\tY: 20\tS: 0h\t", false},
    {"overrun then wide x", true, {10, 20, 0x14}, false, true, "X: 10\tY: 20\tS: 4h\tWIDE X", false},
    {"overrun marker only", true, {255, 255, 0x10}, false, true, nullptr, false},
    {"max x alone is a touch", true, {255, 254, 0x10}, false, true, "X: 255\tY: 254\tS: 0h\t", false},
    {"multiple", true, {1, 2, 0x03}, false, false, "X: 1\tY: 2\tS: 3h\tMULTIPLE", false},
    {"exit with beep", true, {5, 6, 0x80}, true, false, "X: 5\tY: 6\tS: 80h\tEXIT", true},
    {"exit without beep", true, {5, 6, 0x80}, false, false, "X: 5\tY: 6\tS: 80h\tEXIT", false},
    {"overrun exit beeps too", true, {5, 6, 0x90}, true, true, "X: 5\tY: 6\tS: 80h\tEXIT", true},
    {"status 255 is an overrun", true, {7, 8, 0xFF}, false, true, "X: 7\tY: 8\tS: EFh\tMULTIPLE", false},
    {"ir wide y", true, {0, 0, 0x01}, false, false, "X: 0\tY: 0\tS: 1h\tWIDE Y", false},
    {"ir wide x+y", true, {0, 0, 0x05}, false, false, "X: 0\tY: 0\tS: 5h\tWIDE X+Y", false},
    {"ir led off", true, {0, 0, 0x20}, false, false, "X: 0\tY: 0\tS: 20h\tLED off", false},
    {"ir led on", true, {0, 0, 0x40}, false, false, "X: 0\tY: 0\tS: 40h\tLED on", false},
    {"resistive overrun marker", false, {0xFF, 0x0F, 0xFF, 0x0F, 0x10, 0x00}, false, true, nullptr, false},
    {"resistive exit", false, {100, 0, 200, 0, 0x80, 0x00}, true, false, "X: 100\tY: 200\tS: 80h\tEXIT", true},
    {"resistive little-endian words", false, {0x34, 0x12, 0xFF, 0x0F, 0x00, 0x00}, false, false,
     "X: 4660\tY: 4095\tS: 0h\t", false},
    {"resistive 255 at max x only", false, {0xFF, 0x00, 0xFF, 0x0F, 0x10, 0x00}, false, true,
     "X: 255\tY: 4095\tS: 0h\t", false},
    {"resistive unnamed status", false, {1, 0, 2, 0, 0x01, 0x00}, false, false, "X: 1\tY: 2\tS: 1h\tUNKNOWN", false},
    {"resistive high status byte", false, {1, 0, 2, 0, 0x00, 0x01}, false, false, "X: 1\tY: 2\tS: 100h\tUNKNOWN",
     false},
};

TEST(DebugEvents, RecordsGiveTheirLines)
{
    for (const RecordCase &c : kRecords) {
        SCOPED_TRACE(c.name);
        // Guards that each row has the byte count InterpretEvent reads, so it never reads past the
        // vector.
        ASSERT_EQ(c.record.size(), EventRecordSize(c.infrared));
        EventOutcome outcome = InterpretEvent(c.record.data(), c.infrared, c.exitBeepWanted);
        EXPECT_EQ(outcome.overrun, c.overrun);
        EXPECT_EQ(outcome.showLine, c.line != nullptr);
        if (c.line) {
            // The outcome's line is a char buffer, compared as text.
            EXPECT_EQ(std::string(outcome.line), c.line);
        }
        EXPECT_EQ(outcome.exitBeep, c.exitBeep);
    }
}

TEST(DebugEvents, OverrunLineIsSixTabsAndTheWord)
{
    // Six tabs put the word past the X, Y, S and name columns of an event line.
    EXPECT_EQ(std::string(kOverrunLine), "\t\t\t\t\t\tOVERRUN");
}

TEST(DebugEvents, LongestLineFits)
{
    TouchEvent event = {65535, 65535, 0xFFEF};
    // Sized as the outcome's own buffer, so the widest values (five-digit coordinates, four hex
    // digits, the longest name) are shown to fit in it.
    char line[sizeof EventOutcome{}.line];
    FormatEventLine(line, sizeof line, event, "WIDE X+Y");
    EXPECT_EQ(std::string(line), "X: 65535\tY: 65535\tS: FFEFh\tWIDE X+Y");
}

struct CommandCase {
    const char *text;
    std::vector<BYTE> record;
};

// Pads with zeros to the whole record, so each expectation also covers every byte after the text.
std::vector<BYTE> Bytes(std::vector<BYTE> head)
{
    head.resize(COMMAND_RECORD_SIZE, 0);
    return head;
}

TEST(DebugEvents, CommandRecords)
{
    // A record is 0x1B 0x40, the text, then 0xFF; the text gets at most 15 bytes, so 14 characters
    // keep the end byte and 15 or more are cut with none.
    const CommandCase cases[] = {
        {"AB", Bytes({0x1B, 0x40, 'A', 'B', 0xFF})},
        {"", Bytes({0x1B, 0x40, 0xFF})},
        {"ABCDEFGHIJKLMN",  // 14 characters: the end byte still fits
         Bytes({0x1B, 0x40, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 0xFF})},
        {"ABCDEFGHIJKLMNO",  // 15: cut, no end byte
         Bytes({0x1B, 0x40, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'})},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         Bytes({0x1B, 0x40, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'})},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.text);
        BYTE record[COMMAND_RECORD_SIZE];
        // Filled with 0xAA first, so a byte BuildCommandRecord leaves unwritten fails against the
        // expected zero padding.
        memset(record, 0xAA, sizeof record);
        BuildCommandRecord(record, c.text);
        EXPECT_EQ(std::vector<BYTE>(record, record + COMMAND_RECORD_SIZE), c.record);
    }
}

} // namespace

namespace {

TEST(DebugEvents, FlashWaitsOnlyWithoutWrap)
{
    // Wraps when start plus wait passes 0xFFFFFFFF: 0xFFFFFFFF - 200 + 200 ends exactly at the
    // top, while 0xFFFFFFFF - 199 + 200 is 2^32 and wraps.
    EXPECT_FALSE(TickWaitWraps(0, kCommandFlashMs));
    EXPECT_FALSE(TickWaitWraps(0xFFFFFFFFu - 200, 200));
    EXPECT_TRUE(TickWaitWraps(0xFFFFFFFFu - 199, 200));
}

// A removed or stopped device ends the reader's requests with these errors;
// every other failure is the driver's "no event now".
TEST(DebugEvents, DeviceLossIsToldFromNoEvent)
{
    // Each error with whether IsDeviceLost must count it as a lost device; 433 is written as a
    // number, named in its comment.
    const struct {
        DWORD error;
        bool lost;
    } cases[] = {
        {ERROR_DEV_NOT_EXIST, true},      {ERROR_DEVICE_NOT_CONNECTED, true}, {433 /* ERROR_NO_SUCH_DEVICE */, true},
        {ERROR_FILE_NOT_FOUND, true},     {ERROR_INVALID_HANDLE, true},       {ERROR_DEVICE_REMOVED, true},
        {ERROR_NO_MORE_ITEMS, false},     {ERROR_GEN_FAILURE, false},         {ERROR_OPERATION_ABORTED, false},
        {ERROR_INSUFFICIENT_BUFFER, false}, {ERROR_INVALID_PARAMETER, false}, {0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsDeviceLost(c.error), c.lost) << c.error;
}

} // namespace
