// Sizes of the driver's fixed records, apart from the requests so that the
// code decoding them builds without the platform headers (unsigned long is
// DWORD on Windows).
#pragma once

// A test result: 255 records of three bytes.
constexpr unsigned long TEST_RESULT_SIZE = 765;
constexpr unsigned long COMMAND_SIZE = 17;
