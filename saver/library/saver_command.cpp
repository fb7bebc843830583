#include "saver_command.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads decimal digits at `p`; no digits leave the command without a handle.
void ReadHandle(const char *p, SaverCommand &command)
{
    for (; *p >= '0' && *p <= '9'; ++p) {
        command.hasHandle = true;
        command.handle = command.handle * 10 + static_cast<unsigned>(*p - '0');
    }
}

}  // namespace

SaverCommand ParseSaverCommand(const char *arguments)
{
    SaverCommand command;
    const char *p = arguments ? arguments : "";
    while (IsBlank(*p) || *p == '-' || *p == '/')
        ++p;
    char letter = *p;
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter != '\0')
        ++p;
    switch (letter) {
    case '\0':
        command.mode = SaverMode::ConfigureAlone;
        break;
    case 'S':
        command.mode = SaverMode::FullScreen;
        break;
    case 'P':
    case 'L':
        command.mode = SaverMode::Preview;
        while (IsBlank(*p))
            ++p;
        ReadHandle(p, command);
        break;
    case 'C':
    case 'A':
        command.mode = letter == 'C' ? SaverMode::Configure : SaverMode::ChangePassword;
        if (*p == ':')
            ++p;
        ReadHandle(p, command);
        break;
    default:
        command.mode = SaverMode::Invalid;
        break;
    }
    return command;
}
