// The tool's logic that needs no window: argument text, argument table,
// language choice and the Run value.
#include <gtest/gtest.h>
#include "boot_off_text.h"
#include "mode_args.h"
#include "mode_language.h"

namespace {

// The skipped program name may be quoted or bare. Blanks and tabs after it are skipped, but
// trailing blanks of the arguments are kept. A quoted name may touch its argument directly. An
// unterminated quote yields empty text.
TEST(ArgumentText, SkipsProgramNameAndLeadingBlanksOnly)
{
    struct {
        const char *commandLine, *expected;
    } cases[] = {
        {"Moxtel.exe off", "off"},
        {"Moxtel.exe", ""},
        {"Moxtel.exe    \t off", "off"},
        {"Moxtel.exe off ", "off "},
        {"\"C:\\Program Files\\Touch\\Moxtel.exe\" static", "static"},
        {"\"C:\\Program Files\\Touch\\Moxtel.exe\"static", "static"},
        {"\"C:\\Program Files\\Touch\\Moxtel.exe\"", ""},
        {"C:\\Touch\\Moxtel.exe off \"x\"", "off \"x\""},
        {"\"unterminated quote off", ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(ArgumentText(c.commandLine), c.expected) << c.commandLine;
}

// Only the exact, whole text selects an action. Any other text, including "" and case or blank
// variants, is SetMode with buzzer 5 and mode 9, the same as "dynamic". Every text here that
// contains '?' gives Help.
TEST(ModeArguments, ExactCaseSensitiveWholeText)
{
    struct {
        const char *text;
        ModeAction action;
        unsigned buzzer, mode;
    } cases[] = {
        {"dynamic", ModeAction::SetMode, 5, 9},
        {"static", ModeAction::SetMode, 5, 12},
        {"off", ModeAction::SetMode, 0, 0},
        {"", ModeAction::SetMode, 5, 9},
        {"Off", ModeAction::SetMode, 5, 9},
        {"OFF", ModeAction::SetMode, 5, 9},
        {"off ", ModeAction::SetMode, 5, 9},
        {"Static", ModeAction::SetMode, 5, 9},
        {"offline", ModeAction::SetMode, 5, 9},
        {"whatever", ModeAction::SetMode, 5, 9},
        {"/?", ModeAction::Help, 0, 0},
        {"off?", ModeAction::Help, 0, 0},
        {"installBootOff?", ModeAction::Help, 0, 0},
        {"?", ModeAction::Help, 0, 0},
        {"installBootOff", ModeAction::InstallBootOff, 0, 0},
        {"uninstallBootOff", ModeAction::UninstallBootOff, 0, 0},
        {"installbootoff", ModeAction::SetMode, 5, 9},
        {"installBootOff ", ModeAction::SetMode, 5, 9},
    };
    for (const auto &c : cases) {
        ModeCommand command = ParseModeArguments(c.text);
        EXPECT_EQ(command.action, c.action) << '"' << c.text << '"';
        // Buzzer length and touch mode are checked only for SetMode; the other actions carry no
        // mode.
        if (c.action == ModeAction::SetMode) {
            EXPECT_EQ(command.buzzerLength, c.buzzer) << '"' << c.text << '"';
            EXPECT_EQ(command.touchMode, c.mode) << '"' << c.text << '"';
        }
    }
}

// Example: German keeps ids 2 and 4, while any other language, neutral included, gets 102 and 104,
// i.e. the id plus 100.
TEST(ModeLanguage, GermanByPrimaryLanguageOnly)
{
    struct {
        LANGID language;
        UINT textId, captionId;
    } cases[] = {
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), 2, 4},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_AUSTRIAN), 2, 4},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_SWISS), 2, 4},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 102, 104},
        {MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), 102, 104},
        {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), 102, 104},
        // Only the low 10 bits name the language: 0x0407 with sublanguage bits set is still German.
        {0xFC07, 2, 4},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MessageStringId(2, c.language), c.textId) << std::hex << c.language;
        EXPECT_EQ(MessageStringId(4, c.language), c.captionId) << std::hex << c.language;
    }
}

TEST(RunValue, QuotedPathThenOff)
{
    EXPECT_EQ(RunValueText("C:\\Program Files\\Touch Tools\\Moxtel.exe"),
              "\"C:\\Program Files\\Touch Tools\\Moxtel.exe\" off");
    // The shortcut file is always "Moxtel.exe.lnk", appended to the folder with one backslash.
    EXPECT_EQ(ShortcutPath("C:\\ProgramData\\Startup"), "C:\\ProgramData\\Startup\\Moxtel.exe.lnk");
}

}  // namespace
