// The result lists of the light-barrier and analog tests, decoded from the
// driver's test result: 255 entries of X line, Y line, value.
#pragma once
#include <string>
#include <vector>
#include "record_sizes.h"
#include "win_types.h"

// 0xFF as X or Y: the entry names no line on that axis.
constexpr BYTE NO_LINE = 0xFF;

// Bytes 0 and 1 0xFF, the other bytes 0: a result the driver leaves unfilled
// then reads as a fault-free light-barrier test or as an empty analog list.
void PrepareTestResult(BYTE result[TEST_RESULT_SIZE]);

// Entry 0 names no line on either axis: the light-barrier test found no fault.
bool AllLinesOk(const BYTE result[TEST_RESULT_SIZE]);

// The light-barrier list in the driver's order: "All lines O.K." alone when
// entry 0 names no line, else one "X:  %3d"/"Y:  %3d" line per faulty line.
std::vector<std::wstring> LineTestLines(const BYTE result[TEST_RESULT_SIZE]);

// The analog list in the driver's order: "X:%3d -> %3d%%" or "Y:..." per
// entry with one line, the value as a percentage of 255; a value of 0xFF is
// skipped, and an entry with no line or two lines ends the list.
std::vector<std::wstring> AnalogTestLines(const BYTE result[TEST_RESULT_SIZE]);
