#include "preview_args.h"

const char *CommandLineArguments(const char *commandLine)
{
    if (commandLine == nullptr)
        return "";
    const char *p = commandLine;
    // The program name ends at the first blank outside quotes, as the
    // system's own splitting reads it.
    bool quoted = false;
    for (; *p != '\0'; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (!quoted && (*p == ' ' || *p == '\t'))
            break;
    }
    return p;
}

bool IsPreviewCommandLine(const char *commandLine)
{
    const char *args = CommandLineArguments(commandLine);
    for (const char *p = args; p[0] != '\0' && p[1] != '\0'; ++p) {
        if ((p[0] == '/' || p[0] == '-') && (p[1] == 'p' || p[1] == 'P'))
            return true;
    }
    return false;
}
