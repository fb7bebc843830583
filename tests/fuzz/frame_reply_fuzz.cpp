// Any bytes as the frame's reply: the type comes from bytes 14 and 15 alone,
// and upper-case hexadecimal digits there decode to their value.
#include <cstring>
#include "frame_protocol.h"
#include "fuzz_check.h"

namespace {
int HexValue(BYTE c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kReplySize)
        return 0;
    BYTE *reply = new BYTE[kReplySize];  // exact size: a read past byte 16 is caught
    std::memcpy(reply, data, kReplySize);
    const long type = DecodeTouchType(reply);

    // The bytes that are not examined change nothing.
    BYTE *other = new BYTE[kReplySize];
    for (DWORD i = 0; i < kReplySize; ++i)
        other[i] = static_cast<BYTE>(i == 14 || i == 15 ? reply[i] : reply[i] ^ data[size - 1] ^ 0x5A);
    FUZZ_CHECK(DecodeTouchType(other) == type);

    const int high = HexValue(reply[14]), low = HexValue(reply[15]);
    if (high >= 0 && low >= 0) {
        FUZZ_CHECK(type == high * 16 + low);
        FUZZ_CHECK(IsValidTouchType(type) == (type != 0 && type != 255));
    }
    delete[] other;
    delete[] reply;
    return 0;
}
