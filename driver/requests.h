// The touch driver's requests: NT control codes and 9x request numbers.
#pragma once
#include <windows.h>
#include "platform.h"
#include "record_sizes.h"

enum TouchRequest {
    IOCTL_TOUCH_GET_FIRMWARE_INFO,
    IOCTL_TOUCH_SET_BUZZER_LENGTH,
    IOCTL_TOUCH_SET_CONTRAST,
    IOCTL_TOUCH_SET_INTENSITY,
    IOCTL_TOUCH_START_LINE_TEST,
    IOCTL_TOUCH_START_ANALOG_TEST,
    IOCTL_TOUCH_GET_TEST_RESULT,
    IOCTL_TOUCH_READ_IR_EVENT,
    IOCTL_TOUCH_SEND_COMMAND,
    IOCTL_TOUCH_SET_IR_LINE_TIMEOUT,
    IOCTL_TOUCH_SET_TOUCH_MODE,
    IOCTL_TOUCH_SET_WIDE_TOUCH_AREA,
    IOCTL_TOUCH_GET_DRIVER_VERSION,
    IOCTL_TOUCH_SET_IR_OFFSETS,
    IOCTL_TOUCH_READ_RESISTIVE_EVENT,
    IOCTL_TOUCH_SET_RESISTIVE_OFFSETS,
    TOUCH_REQUEST_COUNT
};

// NT codes: device type 0x9C40, METHOD_BUFFERED, read or write access.
constexpr DWORD TouchNtCode(DWORD function, bool write)
{
    return (0x9C40u << 16) | ((write ? 2u : 1u) << 14) | (function << 2);
}

struct RequestInfo {
    DWORD ntCode;
    DWORD number9x;   // 0: the 9x driver has no such request
};

// Pure: the table row of a request.
const RequestInfo &RequestInfoOf(TouchRequest request);

// Pure: the code to send on a platform, 0 when there is none.
DWORD RequestCode(TouchRequest request, PlatformKind platform);
