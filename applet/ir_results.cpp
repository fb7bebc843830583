/*
 * Turns the driver's test result, triples of X line, Y line and value, into display lines for the
 * light-barrier and analog tests. It also prepares the buffer so that an unfilled result reads as
 * no fault or as an empty list.
 */
#include "ir_results.h"
#include <cwchar>
#include <cstring>

namespace {
// Only whole triples are read.
constexpr DWORD ENTRY_COUNT = TEST_RESULT_SIZE / 3;

std::wstring Format(const wchar_t *format, int a, int b = 0)
{
    wchar_t text[32];
    std::swprintf(text, 32, format, a, b);
    return text;
}
}

void PrepareTestResult(BYTE result[TEST_RESULT_SIZE])
{
    std::memset(result, 0, TEST_RESULT_SIZE);
    result[0] = NO_LINE;
    result[1] = NO_LINE;
}

bool AllLinesOk(const BYTE result[TEST_RESULT_SIZE]) { return result[0] == NO_LINE && result[1] == NO_LINE; }

std::vector<std::wstring> LineTestLines(const BYTE result[TEST_RESULT_SIZE])
{
    if (AllLinesOk(result))
        return {L"All lines O.K."};
    std::vector<std::wstring> lines;
    for (DWORD i = 0; i < ENTRY_COUNT; ++i) {
        BYTE x = result[3 * i], y = result[3 * i + 1];
        // An entry that names both lines or neither adds no line, and the scan goes on.
        if (x == NO_LINE && y != NO_LINE)
            lines.push_back(Format(L"Y:  %3d", y));
        else if (y == NO_LINE && x != NO_LINE)
            lines.push_back(Format(L"X:  %3d", x));
    }
    return lines;
}

std::vector<std::wstring> AnalogTestLines(const BYTE result[TEST_RESULT_SIZE])
{
    std::vector<std::wstring> lines;
    for (DWORD i = 0; i < ENTRY_COUNT; ++i) {
        BYTE x = result[3 * i], y = result[3 * i + 1], value = result[3 * i + 2];
        if (value == 0xFF)
            continue;
        // The integer division rounds down: 128 gives 12800 / 255 = 50, and the largest value read
        // here, 254, gives 99.
        int percent = value * 100 / 255;
        if (x != NO_LINE && y == NO_LINE)
            lines.push_back(Format(L"X:%3d -> %3d%%", x, percent));
        else if (x == NO_LINE && y != NO_LINE)
            lines.push_back(Format(L"Y:%3d -> %3d%%", y, percent));
        else
            break;
    }
    return lines;
}
