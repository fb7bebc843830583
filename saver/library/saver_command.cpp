#include "saver_command.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Window handles are 32-bit values, on 64-bit Windows too.
constexpr uint64_t kLargestHandle = 0xFFFFFFFFu;

// Reads decimal digits at `p`. No digits, or a number too large for a window
// handle, leave the command without a handle: cut down, it would name some
// other window.
void ReadHandle(const char *p, SaverCommand &command)
{
    uint64_t value = 0;
    bool digits = false, fits = true;
    for (; *p >= '0' && *p <= '9'; ++p) {
        digits = true;
        if (fits) {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            fits = value <= kLargestHandle;  // checked before the next step, which therefore cannot overflow
        }
    }
    if (digits && fits) {
        command.hasHandle = true;
        command.handle = value;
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
