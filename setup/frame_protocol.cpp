/*
 * Pure helpers of the serial frame query: they decode the touch type from a reply, recognise and
 * number COM port names, build the "\\.\" device path and read a port number from a command line.
 */
#include "frame_protocol.h"
#include <cstdint>
#include <cstring>

namespace {
char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Digits give 0 to 9, and upper-case 'A' to 'F' give 10 to 15.
signed char DigitValue(BYTE raw)
{
    signed char code = static_cast<signed char>(raw);
    return static_cast<signed char>(code <= 57 ? code - 48 : code - 55);
}
}

long DecodeTouchType(const BYTE reply[kReplySize])
{
    // Two hex digits, high first: reply bytes '1' and 'A' give 1 * 16 | 10 = 26.
    long high = DigitValue(reply[14]);
    long low = DigitValue(reply[15]);
    return static_cast<long>(static_cast<int32_t>((high * 16) | low));
}

bool IsComPortName(const char *name)
{
    if (!name)
        return false;
    // A name shorter than three characters stops at its terminator, which matches no letter of
    // "COM", so nothing past it is read.
    for (int i = 0; i < 3; ++i)
        if (AsciiUpper(name[i]) != "COM"[i])
            return false;
    return true;
}

DWORD PortNumberOf(const char *name)
{
    if (!name || strlen(name) < 3)
        return 0;
    DWORD number = 0;
    for (const char *p = name + 3; *p >= '0' && *p <= '9'; ++p)
        number = number * 10 + static_cast<DWORD>(*p - '0');
    return number;
}

bool MakeDevicePath(const char *name, char *path, size_t size)
{
    static const char prefix[] = "\\\\.\\";
    // Four prefix characters, the name and the terminator: "COM12" needs 10 bytes.
    size_t need = sizeof prefix - 1 + strlen(name) + 1;
    if (need > size) {
        if (size)
            path[0] = '\0';
        return false;
    }
    memcpy(path, prefix, sizeof prefix - 1);
    memcpy(path + sizeof prefix - 1, name, strlen(name) + 1);
    return true;
}

DWORD PortFromCommandLine(const char *text)
{
    if (!text)
        return kEveryPort;
    while (IsBlank(*text))
        ++text;
    if (*text == '\0')
        return kEveryPort;
    // Worked cases: " com3 " gives 3, while "COM" (no digits), "0", "3x" and "256" all give
    // kBadPort.
    if (IsComPortName(text))
        text += 3;
    DWORD number = 0;
    const char *digits = text;
    for (; *text >= '0' && *text <= '9'; ++text) {
        number = number * 10 + static_cast<DWORD>(*text - '0');
        if (number > kHighestPort)
            return kBadPort;  // also keeps a long row of digits from wrapping round
    }
    if (text == digits || number == 0)
        return kBadPort;
    while (IsBlank(*text))
        ++text;
    return *text == '\0' ? number : kBadPort;
}
