/*
 * Supplies the real Win32 calls for the port check as a SerialApi table, and the settings applied
 * to a port: line format, port timeouts and the per-character read timeout.
 */
#include "serial_api.h"
#include "frame_protocol.h"

namespace {
// CancelIoEx cancels just the request of its record; Windows XP lacks it, and
// there CancelIo cancels what the calling thread started, which is the port's
// own thread here.
BOOL WINAPI CancelRequest(HANDLE port, LPOVERLAPPED io)
{
    using CancelIoExFn = BOOL(WINAPI *)(HANDLE, LPOVERLAPPED);
    // Looked up once, on the first cancel, and kept for the process.
    static const CancelIoExFn cancelIoEx = [] {
        HMODULE kernel = GetModuleHandleA("kernel32.dll");
        FARPROC found = kernel ? GetProcAddress(kernel, "CancelIoEx") : nullptr;
        return reinterpret_cast<CancelIoExFn>(reinterpret_cast<void *>(found));
    }();
    return cancelIoEx ? cancelIoEx(port, io) : CancelIo(port);
}
}  // namespace

const SerialApi &Win32SerialApi()
{
    // Aggregate order: each entry must sit at the position of its SerialApi field.
    static const SerialApi api = {CreateFileA,  GetCommState, SetCommState, GetCommTimeouts,
                                  SetCommTimeouts, ClearCommError, PurgeComm, ReadFile,
                                  WriteFile,    GetOverlappedResult, CancelRequest, CloseHandle,
                                  CreateThread};
    return api;
}

void ApplyLineSettings(DCB *dcb)
{
    // 9600 baud, 8 data bits, even parity, one stop bit and no handshaking, with DTR and RTS held
    // on. With fAbortOnError, a line error stops reads and writes until ClearCommError clears it.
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
    // With all read fields zero, a read waits until its bytes arrive. A write may take 20 ms per
    // byte plus 20 ms, so 80 ms for the three-byte query.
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
