#include "ir_test_run.h"
#include "ir_results.h"

IrTestOutcome RunIrTest(IrTestKind kind, PlatformKind platform, const IrTestDriver &driver,
                        BYTE result[TEST_RESULT_SIZE])
{
    TouchRequest start = kind == IR_LINE_TEST ? IOCTL_TOUCH_START_LINE_TEST : IOCTL_TOUCH_START_ANALOG_TEST;
    PrepareTestResult(result);
    DWORD readCode;
    if (platform == PLATFORM_NT) {
        const BYTE zeros[2] = {0, 0};
        if (!driver.write(zeros, sizeof zeros, RequestCode(start, platform)))
            return IR_TEST_START_FAILED;
        driver.waitForResult();
        readCode = RequestCode(IOCTL_TOUCH_GET_TEST_RESULT, platform);
    } else {
        readCode = RequestCode(start, platform);
    }
    if (!driver.read(result, TEST_RESULT_SIZE, readCode))
        return IR_TEST_READ_FAILED;
    return IR_TEST_DONE;
}
