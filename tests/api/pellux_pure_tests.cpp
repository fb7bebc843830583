// The pure pieces behind the library and the driver interface.
#include <gtest/gtest.h>
#include "platform.h"
#include "records.h"
#include "requests.h"

namespace {

TEST(PlatformFromVersion, Table)
{
    // With the high bit clear every case is NT; with it set, the low byte splits them, so 0x...04
    // is 9x and 0x...03 or 0x...02 is unsupported.
    struct { DWORD version; PlatformKind kind; } cases[] = {
        {0x1DB10106, PLATFORM_NT},          // Windows 7
        {0x0A280105, PLATFORM_NT},          // Windows XP
        {0xC0000A04, PLATFORM_9X},          // Windows 98
        {0xC0000004, PLATFORM_9X},          // Windows 95
        {0x80000A03, PLATFORM_UNSUPPORTED}, // Win32s on 3.1
        {0x80000002, PLATFORM_UNSUPPORTED},
    };
    for (auto &c : cases)
        EXPECT_EQ(PlatformFromVersion(c.version), c.kind) << std::hex << c.version;
}

TEST(Requests, NoTestResultRequestOn9x)
{
    // A request with no 9x number yields 0 on 9x, while NT gets its full control code and 9x gets
    // a small number such as 15; on an unsupported platform every request yields 0.
    EXPECT_EQ(RequestCode(IOCTL_TOUCH_GET_TEST_RESULT, PLATFORM_9X), 0u);
    EXPECT_EQ(RequestCode(IOCTL_TOUCH_GET_TEST_RESULT, PLATFORM_NT), 0x9C406048u);
    EXPECT_EQ(RequestCode(IOCTL_TOUCH_SET_RESISTIVE_OFFSETS, PLATFORM_9X), 15u);
    EXPECT_EQ(RequestCode(IOCTL_TOUCH_SET_BUZZER_LENGTH, PLATFORM_UNSUPPORTED), 0u);
}

TEST(Records, FamiliesAndVersions)
{
    // Only 16 through 254 count as infrared here; both 0 and 255 fall outside.
    EXPECT_FALSE(IsInfraredType(0));
    EXPECT_FALSE(IsInfraredType(15));
    EXPECT_TRUE(IsInfraredType(16));
    EXPECT_TRUE(IsInfraredType(254));
    EXPECT_FALSE(IsInfraredType(255));
    // Not a plain lower bound: 0x0201 passes, but 0x0200 and 0xFFFF are both refused.
    EXPECT_FALSE(DriverSupportsAdjustments(0x0200));
    EXPECT_TRUE(DriverSupportsAdjustments(0x0201));
    EXPECT_FALSE(DriverSupportsAdjustments(0xFFFF));
}

}  // namespace
