// Any 765 bytes as the driver's test result: both lists stay within the
// 255 entries, every line names a line number and value read from its entry
// in the driver's order, and the analog list stops where an entry names no
// single line.
#include <string>
#include "fuzz_check.h"
#include "ir_results.h"

namespace {
std::wstring Line(const char *axis, int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s%3d", axis, number);
    return std::wstring(text, text + std::strlen(text));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < TEST_RESULT_SIZE)
        return 0;
    // Exactly the record's bytes: a read past them is caught.
    std::unique_ptr<BYTE[]> result(new BYTE[TEST_RESULT_SIZE]);
    std::memcpy(result.get(), data, TEST_RESULT_SIZE);
    const DWORD entries = TEST_RESULT_SIZE / 3;

    const std::vector<std::wstring> lines = LineTestLines(result.get());
    if (AllLinesOk(result.get())) {
        FUZZ_CHECK(lines.size() == 1 && lines[0] == L"All lines O.K.");
    } else {
        std::vector<std::wstring> expected;
        for (DWORD i = 0; i < entries; ++i) {
            const BYTE x = data[3 * i], y = data[3 * i + 1];
            if ((x == NO_LINE) != (y == NO_LINE))
                expected.push_back(x == NO_LINE ? Line("Y:  ", y) : Line("X:  ", x));
        }
        FUZZ_CHECK(lines == expected);
    }

    const std::vector<std::wstring> analog = AnalogTestLines(result.get());
    size_t shown = 0;
    DWORD i = 0;
    for (; i < entries; ++i) {
        const BYTE x = data[3 * i], y = data[3 * i + 1], value = data[3 * i + 2];
        if (value == 0xFF)
            continue;
        if ((x == NO_LINE) == (y == NO_LINE))
            break;
        FUZZ_CHECK(shown < analog.size());
        const std::wstring &line = analog[shown++];
        FUZZ_CHECK(line.size() == 13 && line[0] == (x == NO_LINE ? L'Y' : L'X') && line.back() == L'%');
        const int number = std::stoi(line.substr(2, 3)), percent = std::stoi(line.substr(9, 3));
        FUZZ_CHECK(number == (x == NO_LINE ? y : x));
        FUZZ_CHECK(percent == value * 100 / 255 && percent <= 100);
    }
    FUZZ_CHECK(shown == analog.size());
    return 0;
}
