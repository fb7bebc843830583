// The installation helper's pure pieces and its log file.
#include <gtest/gtest.h>
#include <cstring>
#include "detect.h"
#include "devices.h"
#include "driver_version.h"
#include "frame_protocol.h"
#include "install.h"
#include "log.h"
#include "log_format.h"
#include "old_touch_type.h"
#include "setup_rig.h"
#include "stavel.h"

namespace {

// Reply filled with 'Z' except the two type digits at offsets 14 and 15, so only those can give
// the result.
long TypeOf(BYTE high, BYTE low)
{
    BYTE reply[kReplySize];
    memset(reply, 'Z', sizeof reply);
    reply[14] = high;
    reply[15] = low;
    return DecodeTouchType(reply);
}

// Upper-case hex digits, high one first: '4','1' gives 4*16+1 = 65; 0 and 255 are refused, 1 and
// 254 accepted.
TEST(ReplyDecoding, DigitsAtOffsets14And15)
{
    EXPECT_EQ(TypeOf('4', '1'), 65);
    EXPECT_EQ(TypeOf('0', '1'), 1);
    EXPECT_EQ(TypeOf('F', 'E'), 254);
    EXPECT_EQ(TypeOf('0', '0'), 0);
    EXPECT_EQ(TypeOf('F', 'F'), 255);
    EXPECT_TRUE(IsValidTouchType(TypeOf('0', '1')));
    EXPECT_TRUE(IsValidTouchType(TypeOf('F', 'E')));
    EXPECT_FALSE(IsValidTouchType(TypeOf('0', '0')));
    EXPECT_FALSE(IsValidTouchType(TypeOf('F', 'F')));
}

// Every other byte is 0xFF, and the type still comes only from offsets 14 and 15.
TEST(ReplyDecoding, OtherBytesDoNotMatter)
{
    BYTE reply[kReplySize];
    memset(reply, 0xFF, sizeof reply);
    reply[14] = '4';
    reply[15] = '1';
    EXPECT_EQ(DecodeTouchType(reply), 65);
}

TEST(ReplyDecoding, CodesAreSigned)
{
    // 0x80 is -128, so -176, held in a signed byte: 80 (read unsigned it would be 73).
    EXPECT_EQ(TypeOf('0', 0x80), 80);
    // 0xC8 is -56, so -104 for the high digit: a negative type, invalid.
    EXPECT_EQ(TypeOf(0xC8, '0'), -1664);
    EXPECT_FALSE(IsValidTouchType(TypeOf(0xC8, '0')));
    // Lower-case letters are not hex digits here: 'a' counts 42.
    EXPECT_EQ(TypeOf('0', 'a'), 42);
}

// The prefix matches in any case; a name shorter than three characters never matches.
TEST(PortNames, ComPrefixInAnyCase)
{
    EXPECT_TRUE(IsComPortName("COM3"));
    EXPECT_TRUE(IsComPortName("com3"));
    EXPECT_TRUE(IsComPortName("cOm12"));
    EXPECT_FALSE(IsComPortName("LPT1"));
    EXPECT_FALSE(IsComPortName("CO"));
    EXPECT_FALSE(IsComPortName(""));
}

// The number is read from the fourth character on and stops at the first non-digit; "COM" with
// nothing after gives 0.
TEST(PortNames, NumberAfterThreeCharacters)
{
    EXPECT_EQ(PortNumberOf("COM12"), 12u);
    EXPECT_EQ(PortNumberOf("com3"), 3u);
    EXPECT_EQ(PortNumberOf("COM7x9"), 7u);
    EXPECT_EQ(PortNumberOf("COM"), 0u);
}

// Null or blank means every port; 1 to 255 with optional COM prefix and surrounding whitespace is
// taken; zero, 256, signs, inner spaces, trailing text and overflow are refused.
TEST(PortNames, PortFromTheCommandLine)
{
    const struct {
        const char *text;
        DWORD port;
    } cases[] = {
        {nullptr, kEveryPort}, {"", kEveryPort}, {" \t", kEveryPort},
        {"3", 3}, {"COM3", 3}, {"com12", 12}, {" 7\r\n", 7}, {"03", 3}, {"255", 255},
        {"256", kBadPort}, {"0", kBadPort}, {"COM0", kBadPort}, {"x7", kBadPort}, {"COM", kBadPort},
        {"3 4", kBadPort}, {"COM3x", kBadPort}, {"COM 3", kBadPort}, {"-3", kBadPort}, {"+3", kBadPort},
        {"LPT1", kBadPort}, {"99999999999999999999", kBadPort},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PortFromCommandLine(c.text), c.port) << (c.text ? c.text : "(null)");
}

TEST(PortNames, DevicePathFitsOrIsRefused)
{
    // kDevicePathSize bytes must hold the "\\.\" prefix, the name and the terminator.
    char path[kDevicePathSize];
    ASSERT_TRUE(MakeDevicePath("COM12", path, sizeof path));
    EXPECT_STREQ(path, "\\\\.\\COM12");
    std::string longest(kDevicePathSize - 5, 'C');  // "\\.\" + 47 + terminator = 52
    EXPECT_TRUE(MakeDevicePath(longest.c_str(), path, sizeof path));
    // One character more than fits: 4 + 48 + 1 is 53 bytes.
    std::string tooLong(kDevicePathSize - 4, 'C');
    // Eight guard bytes after the allowed size show that a refused path writes nothing past it.
    char guarded[kDevicePathSize + 8];
    memset(guarded, '#', sizeof guarded);
    EXPECT_FALSE(MakeDevicePath(tooLong.c_str(), guarded, kDevicePathSize));
    for (size_t i = kDevicePathSize; i < sizeof guarded; ++i)
        EXPECT_EQ(guarded[i], '#') << "written past the path at " << i;
}

// DCB with unusual values in the fields the function should leave alone and flow control switched
// on everywhere.
TEST(LineSettings, AsAskedAndTheRestKept)
{
    DCB dcb;
    memset(&dcb, 0, sizeof dcb);
    dcb.fParity = TRUE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.XonLim = 77;
    dcb.XoffLim = 66;
    dcb.EvtChar = 'E';
    dcb.XonChar = 0x11;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fDsrSensitivity = dcb.fOutX = dcb.fInX = TRUE;
    dcb.fErrorChar = dcb.fNull = TRUE;
    // Sets 9600 baud, 8 data bits, even parity and one stop bit, binary mode, DTR and RTS on, all
    // flow control and error or null character handling off, and abort on error.
    ApplyLineSettings(&dcb);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, EVENPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_TRUE(dcb.fBinary);
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
    EXPECT_FALSE(dcb.fOutxCtsFlow || dcb.fOutxDsrFlow || dcb.fDsrSensitivity || dcb.fOutX || dcb.fInX);
    EXPECT_FALSE(dcb.fErrorChar || dcb.fNull);
    EXPECT_TRUE(dcb.fAbortOnError);
    // Fields outside those settings keep what the caller had.
    EXPECT_TRUE(dcb.fParity);
    EXPECT_TRUE(dcb.fTXContinueOnXoff);
    EXPECT_EQ(dcb.XonLim, 77);
    EXPECT_EQ(dcb.XoffLim, 66);
    EXPECT_EQ(dcb.EvtChar, 'E');
    EXPECT_EQ(dcb.XonChar, 0x11);
}

TEST(LineSettings, Timeouts)
{
    // Starting values 5 to 9 show which fields each function overwrites.
    COMMTIMEOUTS t = {5, 6, 7, 8, 9};
    ApplyPortTimeouts(&t);
    EXPECT_EQ(t.ReadIntervalTimeout, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 20u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 20u);
    COMMTIMEOUTS c = {5, 6, 7, 8, 9};
    // Per-character timeouts: the total read constant takes the given 100 and the write timeouts
    // become 20 and 20, while interval and multiplier stay as they were.
    ApplyCharTimeouts(&c, 100);
    EXPECT_EQ(c.ReadIntervalTimeout, 5u);  // left as the port has it
    EXPECT_EQ(c.ReadTotalTimeoutMultiplier, 6u);
    EXPECT_EQ(c.ReadTotalTimeoutConstant, 100u);
    EXPECT_EQ(c.WriteTotalTimeoutMultiplier, 20u);
    EXPECT_EQ(c.WriteTotalTimeoutConstant, 20u);
}

struct NumberCase {
    const char *line;
    long number;
};

// The cases pin how prefix, spaces and signs are read, including lines with letters before or
// after the digits; an empty line gives 0.
TEST(OldTouchType, CommandLineNumber)
{
    const NumberCase cases[] = {
        {"-ot15", 15}, {"ot15", 15}, {"15", 15},   {"-ot17", 17}, {"", 0},     {"to-o-t14", 14},
        {"-ot 16", 16}, {"-ot+15", 15}, {"-ot -15", -15}, {"-ot-15", 15}, {"-ot15abc", 15}, {"-otx15", 0}, {"x15", 0},
    };
    // A failed case reports the command line it came from.
    for (const NumberCase &c : cases)
        EXPECT_EQ(OldTouchTypeNumber(c.line), c.number) << "command line \"" << c.line << "\"";
}

TEST(OldTouchType, VeryLongCommandLinesSelectNothing)
{
    // A hundred thousand nines select no record instead of overflowing into a valid type.
    std::string digits = "-ot" + std::string(100000, '9');
    EXPECT_EQ(OldTouchTypeRecord(OldTouchTypeNumber(digits.c_str())), nullptr);
    // 2^32 + 15 must not wrap round to 15.
    EXPECT_EQ(OldTouchTypeRecord(OldTouchTypeNumber("-ot4294967311")), nullptr);
    // Padding after the number is ignored however long it is.
    std::string padded = "-ot15" + std::string(100000, 'x');
    EXPECT_EQ(OldTouchTypeNumber(padded.c_str()), 15);
}

// Only types 14, 15 and 16 have a ten-byte record; their neighbours and 0 give null.
TEST(OldTouchType, Records)
{
    const BYTE r14[] = {0x12, 0x8D, 0x69, 0x0A, 0x0C, 0x97, 0x75, 0xA1, 0x81, 0x00};
    const BYTE r15[] = {0x12, 0x97, 0x71, 0x05, 0x08, 0x9C, 0x79, 0xA1, 0x81, 0x00};
    const BYTE r16[] = {0x12, 0x9D, 0x7D, 0x02, 0x02, 0x9F, 0x7F, 0xA1, 0x81, 0x00};
    ASSERT_NE(OldTouchTypeRecord(14), nullptr);
    EXPECT_EQ(memcmp(OldTouchTypeRecord(14), r14, 10), 0);
    EXPECT_EQ(memcmp(OldTouchTypeRecord(15), r15, 10), 0);
    EXPECT_EQ(memcmp(OldTouchTypeRecord(16), r16, 10), 0);
    EXPECT_EQ(OldTouchTypeRecord(13), nullptr);
    EXPECT_EQ(OldTouchTypeRecord(17), nullptr);
    EXPECT_EQ(OldTouchTypeRecord(0), nullptr);
}

// The ids are a list of strings, each ended by a zero, with a size given.
TEST(HardwareIds, ExactMatchAnywhereInTheList)
{
    const char ids[] = "PNP0F13\0root\\Olbrec\0";
    EXPECT_TRUE(HardwareIdsContain(ids, sizeof ids, "root\\Olbrec"));
    EXPECT_TRUE(HardwareIdsContain(ids, sizeof ids, "PNP0F13"));
    // The match is exact and case-sensitive: no other case, no prefix, no longer id.
    EXPECT_FALSE(HardwareIdsContain(ids, sizeof ids, "ROOT\\OLBREC"));
    EXPECT_FALSE(HardwareIdsContain(ids, sizeof ids, "root\\Olb"));
    EXPECT_FALSE(HardwareIdsContain(ids, sizeof ids, "root\\Olbrec2"));
    // The list ends at the first empty string, so an id after it is never seen.
    const char afterEmpty[] = "A\0\0root\\Olbrec\0";
    EXPECT_FALSE(HardwareIdsContain(afterEmpty, sizeof afterEmpty, "root\\Olbrec"));
    // A list cut short by its size is not read past it.
    const char cut[] = {'r', 'o', 'o', 't'};
    EXPECT_FALSE(HardwareIdsContain(cut, sizeof cut, "root"));
}

// The second byte is printed first: {0x25, 0x03} gives "03.25", and {0xAB, 0xCD} gives "cd.ab".
TEST(DriverVersionText, HighByteFirstInLowerCaseHex)
{
    const BYTE v0325[2] = {0x25, 0x03};
    const BYTE vcdab[2] = {0xAB, 0xCD};
    EXPECT_EQ(FormatDriverVersion(v0325), "03.25");
    EXPECT_EQ(FormatDriverVersion(vcdab), "cd.ab");
}

TEST(SetupInfoPath, DirectoryAndName)
{
    // Folder and name are joined with a backslash, even when the folder is empty.
    EXPECT_EQ(InfPathIn("C:\\drv", "olbrec.inf"), "C:\\drv\\olbrec.inf");
    EXPECT_EQ(InfPathIn("", "zarvix.inf"), "\\zarvix.inf");
}

// A time with milliseconds and weekday left at zero, which the log format does not use.
SYSTEMTIME At(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s)
{
    SYSTEMTIME t = {};
    t.wYear = y;
    t.wMonth = mo;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    t.wSecond = s;
    return t;
}

TEST(LogText, FileNameAndLine)
{
    // File name from the date as year, month, day; the line shows day.month.year, the time, level,
    // function and text, ended by CRLF.
    EXPECT_EQ(LogFileName(At(2024, 3, 7, 1, 2, 3)), "StavelLog20240307.txt");
    EXPECT_EQ(LogLine(At(2024, 3, 7, 1, 2, 3), "TRACE", "Detect", "Start"),
              "07.03.2024 01:02:03: TRACE: Detect: Start\r\n");
}

// The time TestClock hands to the log on each write.
SYSTEMTIME g_now;
void TestClock(SYSTEMTIME *now) { *now = g_now; }

// The file is chosen per line by that line's date, so a write after midnight opens a new file.
TEST(LogFile, AppendsLinesAndSplitsAtMidnight)
{
    ScratchDir dir;
    SetLogClock(TestClock);
    g_now = At(2023, 12, 31, 23, 59, 59);
    WriteLog("TRACE", "Detect", "Start");
    WriteLog("ERROR", "CheckPort", "Open port failed!");
    g_now = At(2024, 1, 1, 0, 0, 0);
    WriteLog("TRACE", "Detect", "late");
    SetLogClock(nullptr);
    EXPECT_EQ(ReadFileText(dir.File("StavelLog20231231.txt")),
              "31.12.2023 23:59:59: TRACE: Detect: Start\r\n"
              "31.12.2023 23:59:59: ERROR: CheckPort: Open port failed!\r\n");
    EXPECT_EQ(ReadFileText(dir.File("StavelLog20240101.txt")), "01.01.2024 00:00:00: TRACE: Detect: late\r\n");
}

TEST(LogFile, KeepsWhatIsThere)
{
    ScratchDir dir;
    // Existing content of the log file, which writing must keep.
    ASSERT_TRUE(WriteFileText(dir.File(kFixedLogName), "earlier\r\n"));
    SetLogClock(FixedClock);
    WriteLog("TRACE", "Detect", "Start");
    SetLogClock(nullptr);
    // The new line is appended after the earlier text, with the time FixedClock gives.
    EXPECT_EQ(ReadFileText(dir.File(kFixedLogName)), "earlier\r\n29.02.2024 23:59:58: TRACE: Detect: Start\r\n");
}

TEST(LogFile, UnwritableLogStopsNothing)
{
    ScratchDir dir;
    // A folder in the log file's place: the file cannot be opened.
    ASSERT_TRUE(CreateDirectoryA(dir.File(kFixedLogName).c_str(), nullptr));
    SetLogClock(FixedClock);
    DeleteTree("SYSTEM\\CurrentControlSet\\Services\\Zarvix\\Parameters\\TouchTypes");
    WriteLog("TRACE", "Detect", "Start");
    SetInstallApi(nullptr);
    char line[] = "-ot16";
    // The real install calls run here, and the record is still written while the log fails.
    InstallOrUpdateDriver(nullptr, nullptr, line, SW_SHOW);
    SetLogClock(nullptr);
    std::vector<BYTE> record;
    EXPECT_TRUE(ReadBinary("SYSTEM\\CurrentControlSet\\Services\\Zarvix\\Parameters\\TouchTypes", "Type1", &record));
    // The record for type 16 is ten bytes, like the others.
    EXPECT_EQ(record.size(), 10u);
    DWORD attributes = GetFileAttributesA(dir.File(kFixedLogName).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    // The folder is removed so that ScratchDir can clean up after itself.
    RemoveDirectoryA(dir.File(kFixedLogName).c_str());
}

} // namespace
