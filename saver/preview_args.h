// Whether the saver was started for the display settings' preview.
#pragma once

// The program's arguments: what follows the program name (quoted or not) on
// a Windows command line.
const char *CommandLineArguments(const char *commandLine);

// True if the arguments contain "/p" or "-p" in either case. The program's own
// path is not looked at, so a folder such as "screen-pack" does not count.
bool IsPreviewCommandLine(const char *commandLine);
