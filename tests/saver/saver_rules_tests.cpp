// The screen saver's decisions without a window: the command-line modes, the
// default closing rules and the settings' text conversions.
#include <windows.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "close_rules.h"
#include "saver_command.h"
#include "saver_settings.h"

namespace {

// Turns a mode into its enumerator's name so that a failing EXPECT_STREQ prints words instead of a
// number; a value outside the six listed gives "?".
const char *Name(SaverMode mode)
{
    switch (mode) {
    case SaverMode::FullScreen: return "FullScreen";
    case SaverMode::Preview: return "Preview";
    case SaverMode::Configure: return "Configure";
    case SaverMode::ConfigureAlone: return "ConfigureAlone";
    case SaverMode::ChangePassword: return "ChangePassword";
    case SaverMode::Invalid: return "Invalid";
    }
    return "?";
}

// The cases expect leading blanks and any run of '/' and '-' to be skipped before a case-blind
// letter, of which only the first counts ("/save" is full-screen). A handle is the run of decimal
// digits after it, ending at the first other character: "/p 0x1F" reads "0" and stops at 'x',
// giving handle 0. Preview allows blanks before the digits and Configure a colon, and any number
// past 32 bits gives no handle: 4294967296 is 2^32, and 4295032833 is 2^32 + 0x10001.
TEST(SaverCommandLine, ModesHandlesAndSpellings) {
    struct Case { const char *line; SaverMode mode; bool hasHandle; uint64_t handle; } cases[] = {
        {"/s", SaverMode::FullScreen, false, 0},
        {"-S", SaverMode::FullScreen, false, 0},
        {"  /s", SaverMode::FullScreen, false, 0},
        {"s", SaverMode::FullScreen, false, 0},
        {"/-/s", SaverMode::FullScreen, false, 0},
        {"/p 123", SaverMode::Preview, true, 123},
        {"-P 123", SaverMode::Preview, true, 123},
        {"/p    \t 456", SaverMode::Preview, true, 456},
        {"/p123", SaverMode::Preview, true, 123},
        {"/l 77", SaverMode::Preview, true, 77},
        {"/L 77", SaverMode::Preview, true, 77},
        {"/p", SaverMode::Preview, false, 0},
        {"/p 0x1F", SaverMode::Preview, true, 0},      // decimal digits only
        {"/p 12ab", SaverMode::Preview, true, 12},
        {"/p :12", SaverMode::Preview, false, 0},     // a colon belongs to C only
        {"/p 4294967295", SaverMode::Preview, true, 4294967295u},  // handles have 32 bits
        {"/p 4294967296", SaverMode::Preview, false, 0},
        {"/l 4295032833", SaverMode::Preview, false, 0},           // not window 0x10001
        {"/p 99999999999999999999999", SaverMode::Preview, false, 0},
        {"/c:00000000000000000000042", SaverMode::Configure, true, 42},
        {"/c:18446744073709551658", SaverMode::Configure, false, 0},  // 2^64 + 42
        {"/c", SaverMode::Configure, false, 0},
        {"/C", SaverMode::Configure, false, 0},
        {"/c:4242", SaverMode::Configure, true, 4242},
        {"/c4242", SaverMode::Configure, true, 4242},
        {"/c:", SaverMode::Configure, false, 0},
        {"/c: 12", SaverMode::Configure, false, 0},   // no blanks after the colon
        {"/c:-12", SaverMode::Configure, false, 0},
        {"/a", SaverMode::ChangePassword, false, 0},
        {"/a:99", SaverMode::ChangePassword, true, 99},
        {"", SaverMode::ConfigureAlone, false, 0},
        {"   ", SaverMode::ConfigureAlone, false, 0},
        {"/", SaverMode::ConfigureAlone, false, 0},
        {"--", SaverMode::ConfigureAlone, false, 0},
        {"/x", SaverMode::Invalid, false, 0},
        {"/1", SaverMode::Invalid, false, 0},
        {"/?", SaverMode::Invalid, false, 0},
        {"\"/s\"", SaverMode::Invalid, false, 0},
        {"/save", SaverMode::FullScreen, false, 0},   // only the first letter counts
    };
    for (const Case &c : cases) {
        SaverCommand command = ParseSaverCommand(c.line);
        EXPECT_STREQ(Name(command.mode), Name(c.mode)) << "[" << c.line << "]";
        EXPECT_EQ(command.hasHandle, c.hasHandle) << "[" << c.line << "]";
        EXPECT_EQ(command.handle, c.handle) << "[" << c.line << "]";
    }
    // A null command line is read like the empty one.
    EXPECT_EQ(ParseSaverCommand(nullptr).mode, SaverMode::ConfigureAlone);
}

// A move closes once the horizontal and vertical distances from the recorded point add up to at
// least 5 pixels, in either direction: (102,202) is 2 + 2 = 4 and stays, while (103,202) is 3 + 2
// = 5 and closes.
TEST(SaverCloseRules, MoveThresholdIsTheSumOfBothDistances) {
    const POINT at = {100, 200};
    struct Case { POINT now; bool closes; } cases[] = {
        {{100, 200}, false}, {{104, 200}, false}, {{96, 200}, false}, {{100, 196}, false},
        {{102, 202}, false}, {{98, 198}, false},  {{105, 200}, true}, {{95, 200}, true},
        {{100, 205}, true},  {{103, 202}, true},  {{97, 198}, true},  {{0, 0}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MovedBeyondThreshold(at, c.now), c.closes) << c.now.x << "," << c.now.y;
    }
}

// A resume event closes unless bit 0 of its data is set, so data 3 keeps the saver and data 2
// closes it. A status change closes only when the present line status differs from the recorded
// one, 255 against 1 included, whatever its data. The remaining events close whatever their data.
TEST(SaverCloseRules, PowerBroadcastClosesExceptFlaggedResumesAndUnchangedLine) {
    struct Case { WPARAM event; LPARAM data; BYTE now, recorded; bool closes; } cases[] = {
        {PBT_APMRESUMECRITICAL, 0, 1, 1, true},   {PBT_APMRESUMECRITICAL, 1, 1, 1, false},
        {PBT_APMRESUMESUSPEND, 0, 1, 1, true},    {PBT_APMRESUMESUSPEND, 1, 1, 1, false},
        {PBT_APMRESUMESTANDBY, 0, 1, 1, true},    {PBT_APMRESUMESTANDBY, 3, 1, 1, false},
        {PBT_APMRESUMEAUTOMATIC, 0, 1, 1, true},  {PBT_APMRESUMEAUTOMATIC, 1, 1, 1, false},
        {PBT_APMRESUMEAUTOMATIC, 2, 1, 1, true},  // only bit 0 counts
        {PBT_APMPOWERSTATUSCHANGE, 0, 1, 1, false}, {PBT_APMPOWERSTATUSCHANGE, 0, 0, 1, true},
        {PBT_APMPOWERSTATUSCHANGE, 0, 255, 1, true}, {PBT_APMPOWERSTATUSCHANGE, 1, 255, 255, false},
        {PBT_APMSUSPEND, 0, 1, 1, true},          {PBT_APMSUSPEND, 1, 1, 1, true},
        {PBT_APMQUERYSUSPEND, 1, 1, 1, true},     {PBT_APMBATTERYLOW, 0, 1, 1, true},
        {PBT_APMOEMEVENT, 0, 1, 1, true},         {PBT_POWERSETTINGCHANGE, 0, 1, 1, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PowerBroadcastCloses(c.event, c.data, c.now, c.recorded), c.closes)
            << "event " << c.event << " data " << c.data << " line " << int(c.now) << "/" << int(c.recorded);
    }
}

// Only presses close (a key, a system key or any mouse button going down), along with the
// application losing activation and a critical resume; releases, double clicks, the wheel,
// characters, window deactivation, timers and WM_CLOSE do not.
TEST(SaverCloseRules, DefaultProcessingClosesOnInputActivationAndPower) {
    struct Case { const char *name; UINT message; WPARAM wParam; LPARAM lParam; bool closes; } cases[] = {
        {"key down", WM_KEYDOWN, 'A', 0, true},
        {"system key down", WM_SYSKEYDOWN, VK_MENU, 0, true},
        {"left down", WM_LBUTTONDOWN, 0, 0, true},
        {"right down", WM_RBUTTONDOWN, 0, 0, true},
        {"middle down", WM_MBUTTONDOWN, 0, 0, true},
        {"key up", WM_KEYUP, 'A', 0, false},
        {"left up", WM_LBUTTONUP, 0, 0, false},
        {"left double", WM_LBUTTONDBLCLK, 0, 0, false},
        {"wheel", WM_MOUSEWHEEL, 0, 0, false},
        {"char", WM_CHAR, 'a', 0, false},
        {"app deactivated", WM_ACTIVATEAPP, FALSE, 0, true},
        {"app activated", WM_ACTIVATEAPP, TRUE, 0, false},
        {"window deactivated", WM_ACTIVATE, WA_INACTIVE, 0, false},
        {"critical resume", WM_POWER, PWR_CRITICALRESUME, 0, true},
        {"suspend request", WM_POWER, PWR_SUSPENDREQUEST, 0, false},
        {"resume", WM_POWER, PWR_SUSPENDRESUME, 0, false},
        {"broadcast suspend", WM_POWERBROADCAST, PBT_APMSUSPEND, 0, true},
        {"broadcast flagged resume", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 1, false},
        {"timer", WM_TIMER, 1, 0, false},
        {"close", WM_CLOSE, 0, 0, false},
    };
    for (const Case &c : cases) {
        // The cursor and line status passed in match what the watch holds, so neither a move nor a
        // status change can decide a case; only the message does.
        SaverWatch watch;
        watch.cursor = {10, 10};
        watch.acLineStatus = 1;
        EXPECT_EQ(DefaultProcCloses(c.message, c.wParam, c.lParam, {10, 10}, 1, watch), c.closes) << c.name;
    }
}

// A move under the threshold leaves the recorded point alone, and a closing one replaces it. From
// (50,50): (54,50) is 4 and keeps it; (52,53) is 2 + 3 = 5 and records (52,53); (55,54) is 3 + 1 =
// 4 from there; (57,53) is 5 + 0 and closes.
TEST(SaverCloseRules, MovesAreMeasuredFromTheLastClosingMove) {
    SaverWatch watch;
    watch.cursor = {50, 50};
    EXPECT_FALSE(DefaultProcCloses(WM_MOUSEMOVE, 0, 0, {54, 50}, 255, watch));  // 4 pixels
    EXPECT_EQ(watch.cursor.x, 50);
    EXPECT_TRUE(DefaultProcCloses(WM_MOUSEMOVE, 0, 0, {52, 53}, 255, watch));   // 5 pixels
    EXPECT_EQ(watch.cursor.x, 52);
    EXPECT_EQ(watch.cursor.y, 53);
    EXPECT_FALSE(DefaultProcCloses(WM_MOUSEMOVE, 0, 0, {55, 54}, 255, watch));  // 4 from the new point
    EXPECT_TRUE(DefaultProcCloses(WM_MOUSEMOVE, 0, 0, {57, 53}, 255, watch));
}

// A change from 1 to 0 closes and records 0, so only a status other than 0 closes next.
TEST(SaverCloseRules, EachStatusChangeRecordsTheLineStatus) {
    SaverWatch watch;
    watch.acLineStatus = 1;
    EXPECT_FALSE(DefaultProcCloses(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0, {}, 1, watch));
    EXPECT_TRUE(DefaultProcCloses(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0, {}, 0, watch));
    EXPECT_EQ(watch.acLineStatus, 0);
    // Back on battery already recorded: the same status again is no change.
    EXPECT_FALSE(DefaultProcCloses(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0, {}, 0, watch));
    // Other events leave the record alone.
    EXPECT_TRUE(DefaultProcCloses(WM_POWERBROADCAST, PBT_APMSUSPEND, 0, {}, 1, watch));
    EXPECT_EQ(watch.acLineStatus, 0);
}

// The cases expect leading white space to be skipped, then one optional sign, then decimal digits
// up to the first other character. No digit gives 0, and a blank after the sign counts as no digit
// ("- 5"). Results beyond int32_t stop at INT_MAX or INT_MIN, so "4294967291", which
// FormatSettingNumber writes for -5, reads back as INT_MAX.
TEST(SaverSettingsText, NumbersReadAsLeadingDecimalsThatSaturate) {
    struct Case { const char *text; int32_t want; } cases[] = {
        {"0", 0}, {"1", 1}, {"7", 7}, {"20", 20}, {"15abc", 15}, {"abc", 0}, {"", 0},
        {" -5", -5}, {"\t\n 42", 42}, {"+8", 8}, {"-", 0}, {"- 5", 0}, {"5 abc", 5},
        {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"4294967291", INT_MAX},
        {"99999999999999999999999", INT_MAX}, {"-2147483648", INT_MIN}, {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN}, {"007", 7}, {"1.5", 1}, {"\x01", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ParseSettingNumber(c.text), c.want) << "[" << c.text << "]";
    }
}

// A negative value is written as its 32-bit unsigned pattern: -5 becomes 2^32 - 5 = 4294967291,
// and INT_MIN becomes 2^31 = 2147483648.
TEST(SaverSettingsText, NumbersAreWrittenUnsigned) {
    struct Case { int32_t value; const char *want; } cases[] = {
        {0, "0"}, {1, "1"}, {20, "20"}, {-5, "4294967291"}, {-3, "4294967293"},
        {INT_MAX, "2147483647"}, {INT_MIN, "2147483648"}, {-1, "4294967295"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatSettingNumber(c.value), c.want) << c.value;
    }
}

// The table holds the eight values in this order, and applying each one's fallback text to a fresh
// SaverSettings must give the defaults checked below.
TEST(SaverSettingsText, ValueTableNamesOrderAndDefaults) {
    const char *names[] = {"Dimlume", "DimlumeTime", "DimlumeBetween", "DimlumeStartTime",
                           "DimlumeEndTime", "DimlumeDisplayOff", "ActivationStopsSafer", "MouseMoveStopsSafer"};
    SaverSettings defaults;
    for (int i = 0; i < kSettingCount; ++i) {
        EXPECT_STREQ(kSettingValues[i].name, names[i]);
        ApplySettingText(defaults, kSettingValues[i], kSettingValues[i].fallback);
    }
    EXPECT_EQ(defaults.m_bSwitchOff, 0);
    EXPECT_EQ(defaults.m_nSwitchOffMinutes, 20);
    EXPECT_EQ(defaults.m_bOnlyBetween, 0);
    EXPECT_EQ(defaults.m_strStartTime, "21:00:00");
    EXPECT_EQ(defaults.m_strEndTime, "06:00:00");
    EXPECT_EQ(defaults.m_bDisplayOff, 0);
    EXPECT_EQ(defaults.m_bActivationStops, 0);
    EXPECT_EQ(defaults.m_bMouseMoveStops, 0);
    // Each value reaches its own field.
    SaverSettings s;
    // Number entries get i + 1 and text entries "t" + i, so each field's value names the entry
    // that reached it: indexes 3 and 4 are the text entries.
    for (int i = 0; i < kSettingCount; ++i)
        ApplySettingText(s, kSettingValues[i], kSettingValues[i].number ? std::to_string(i + 1) : "t" + std::to_string(i));
    EXPECT_EQ(s.m_bSwitchOff, 1);
    EXPECT_EQ(s.m_nSwitchOffMinutes, 2);
    EXPECT_EQ(s.m_bOnlyBetween, 3);
    EXPECT_EQ(s.m_strStartTime, "t3");
    EXPECT_EQ(s.m_strEndTime, "t4");
    EXPECT_EQ(s.m_bDisplayOff, 6);
    EXPECT_EQ(s.m_bActivationStops, 7);
    EXPECT_EQ(s.m_bMouseMoveStops, 8);
    // SettingText gives a text entry's string unchanged and a number entry's value as decimal
    // text.
    EXPECT_EQ(SettingText(s, kSettingValues[3]), "t3");
    EXPECT_EQ(SettingText(s, kSettingValues[7]), "8");
}

}  // namespace
