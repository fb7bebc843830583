/*
 * Runs one infrared test through the given driver functions and reports which step failed.
 */
#include "ir_test_run.h"
#include "ir_results.h"

IrTestOutcome RunIrTest(IrTestKind kind, PlatformKind platform, const IrTestDriver &driver,
                        BYTE result[TEST_RESULT_SIZE])
{
    TouchRequest start = kind == IR_LINE_TEST ? IOCTL_TOUCH_START_LINE_TEST : IOCTL_TOUCH_START_ANALOG_TEST;
    PrepareTestResult(result);
    // On the 9x family the start request itself returns the result.
    TouchRequest read = start;
    if (platform == PLATFORM_NT) {
        const BYTE zeros[2] = {0, 0};
        if (!driver.write(zeros, sizeof zeros, start))
            return IR_TEST_START_FAILED;
        driver.waitForResult();
        // After the wait, the result comes from a request of its own.
        read = IOCTL_TOUCH_GET_TEST_RESULT;
    }
    if (!driver.read(result, TEST_RESULT_SIZE, read))
        return IR_TEST_READ_FAILED;
    return IR_TEST_DONE;
}
