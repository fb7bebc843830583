#include "requests.h"

namespace {
const RequestInfo kRequests[TOUCH_REQUEST_COUNT] = {
    {TouchNtCode(0x808, false), 1},   // GET_FIRMWARE_INFO  0x9C406020
    {TouchNtCode(0x806, true), 2},    // SET_BUZZER_LENGTH  0x9C40A018
    {TouchNtCode(0x805, true), 3},    // SET_CONTRAST       0x9C40A014
    {TouchNtCode(0x804, true), 4},    // SET_INTENSITY      0x9C40A010
    {TouchNtCode(0x810, true), 5},    // START_LINE_TEST    0x9C40A040
    {TouchNtCode(0x811, true), 6},    // START_ANALOG_TEST  0x9C40A044
    {TouchNtCode(0x812, false), 0},   // GET_TEST_RESULT    0x9C406048
    {TouchNtCode(0x813, false), 7},   // READ_IR_EVENT      0x9C40604C
    {TouchNtCode(0x814, true), 8},    // SEND_COMMAND       0x9C40A050
    {TouchNtCode(0x809, true), 9},    // SET_IR_LINE_TIMEOUT 0x9C40A024
    {TouchNtCode(0x807, true), 10},   // SET_TOUCH_MODE     0x9C40A01C
    {TouchNtCode(0x815, true), 11},   // SET_WIDE_TOUCH_AREA 0x9C40A054
    {TouchNtCode(0x816, false), 12},  // GET_DRIVER_VERSION 0x9C406058
    {TouchNtCode(0x817, true), 13},   // SET_IR_OFFSETS     0x9C40A05C
    {TouchNtCode(0x818, false), 14},  // READ_RESISTIVE_EVENT 0x9C406060
    {TouchNtCode(0x819, true), 15},   // SET_RESISTIVE_OFFSETS 0x9C40A064
};
}

const RequestInfo &RequestInfoOf(TouchRequest request)
{
    return kRequests[request];
}

DWORD RequestCode(TouchRequest request, PlatformKind platform)
{
    if (request < 0 || request >= TOUCH_REQUEST_COUNT)
        return 0;
    switch (platform) {
    case PLATFORM_NT: return kRequests[request].ntCode;
    case PLATFORM_9X: return kRequests[request].number9x;
    default: return 0;
    }
}
