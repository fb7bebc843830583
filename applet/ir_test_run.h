// The driver side of the light-barrier and analog tests: start, wait, read.
#pragma once
#include <windows.h>
#include "platform.h"
#include "requests.h"

// What a test needs from the driver. The page binds the applet's shared
// driver-access functions (which show their own messages); tests bind fakes.
struct IrTestDriver {
    int (*write)(const void *in, DWORD size, TouchRequest request);
    int (*read)(void *out, DWORD size, TouchRequest request);
    int (*waitForResult)();
};

enum IrTestKind { IR_LINE_TEST, IR_ANALOG_TEST };
enum IrTestOutcome { IR_TEST_START_FAILED, IR_TEST_READ_FAILED, IR_TEST_DONE };

// On the NT family: the start request with two zero bytes, the wait, and the
// result read. On the 9x family there is no start: the start request's 9x
// number reads the result at once. `result` is prepared before the read (bytes 0
// and 1 0xFF) and holds what the driver returned when the outcome is DONE.
IrTestOutcome RunIrTest(IrTestKind kind, PlatformKind platform, const IrTestDriver &driver,
                        BYTE result[TEST_RESULT_SIZE]);
