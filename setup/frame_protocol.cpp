#include "frame_protocol.h"
#include <cstdint>
#include <cstring>

namespace {
signed char DigitValue(BYTE raw)
{
    signed char code = static_cast<signed char>(raw);
    return static_cast<signed char>(code <= 57 ? code - 48 : code - 55);
}
}

long DecodeTouchType(const BYTE reply[kReplySize])
{
    long high = DigitValue(reply[14]);
    long low = DigitValue(reply[15]);
    return static_cast<long>(static_cast<int32_t>((high * 16) | low));
}

bool IsComPortName(const char *name)
{
    return name && _strnicmp(name, "COM", 3) == 0;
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

void ApplyLineSettings(DCB *dcb)
{
    dcb->BaudRate = CBR_9600;
    dcb->ByteSize = 8;
    dcb->Parity = EVENPARITY;
    dcb->StopBits = ONESTOPBIT;
    dcb->fBinary = TRUE;
    dcb->fDtrControl = DTR_CONTROL_ENABLE;
    dcb->fRtsControl = RTS_CONTROL_ENABLE;
    dcb->fOutxCtsFlow = FALSE;
    dcb->fOutxDsrFlow = FALSE;
    dcb->fDsrSensitivity = FALSE;
    dcb->fOutX = FALSE;
    dcb->fInX = FALSE;
    dcb->fErrorChar = FALSE;
    dcb->fNull = FALSE;
    dcb->fAbortOnError = TRUE;
}

void ApplyPortTimeouts(COMMTIMEOUTS *timeouts)
{
    timeouts->ReadIntervalTimeout = 0;
    timeouts->ReadTotalTimeoutMultiplier = 0;
    timeouts->ReadTotalTimeoutConstant = 0;
    timeouts->WriteTotalTimeoutMultiplier = kWriteTimeoutMs;
    timeouts->WriteTotalTimeoutConstant = kWriteTimeoutMs;
}

void ApplyCharTimeouts(COMMTIMEOUTS *timeouts, DWORD readTimeoutMs)
{
    timeouts->ReadTotalTimeoutConstant = readTimeoutMs;
    timeouts->WriteTotalTimeoutMultiplier = kWriteTimeoutMs;
    timeouts->WriteTotalTimeoutConstant = kWriteTimeoutMs;
}
