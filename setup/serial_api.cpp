#include "serial_api.h"

const SerialApi &Win32SerialApi()
{
    static const SerialApi api = {CreateFileA,  GetCommState, SetCommState, GetCommTimeouts,
                                  SetCommTimeouts, ClearCommError, PurgeComm, ReadFile,
                                  WriteFile,    GetOverlappedResult, CloseHandle};
    return api;
}
