#include "serial_api.h"
#include "frame_protocol.h"

const SerialApi &Win32SerialApi()
{
    static const SerialApi api = {CreateFileA,  GetCommState, SetCommState, GetCommTimeouts,
                                  SetCommTimeouts, ClearCommError, PurgeComm, ReadFile,
                                  WriteFile,    GetOverlappedResult, CancelIo, CloseHandle};
    return api;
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
