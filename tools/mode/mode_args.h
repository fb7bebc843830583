// The tool's command line as a table: which action, buzzer length and touch mode.
#pragma once

enum class ModeAction { Help, SetMode, InstallBootOff, UninstallBootOff };

struct ModeCommand {
    ModeAction action = ModeAction::SetMode;
    unsigned buzzerLength = 5;
    unsigned touchMode = 9;  // dynamic
};

// Touch modes the driver understands.
constexpr unsigned kTouchModeOff = 0, kTouchModeDynamic = 9, kTouchModeStatic = 12;

// The argument text of a whole Windows command line: the program name
// (quoted or not) and the blanks after it skipped, nothing else trimmed.
const char *ArgumentText(const char *commandLine);

// Matches the argument text exactly and case-sensitively; a "?" anywhere
// asks for help, unknown or empty text means dynamic mode.
ModeCommand ParseModeArguments(const char *argumentText);

// The text of the help box.
extern const char kHelpCaption[];
extern const char kHelpText[];
