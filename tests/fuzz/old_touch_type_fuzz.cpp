// Any command line of InstallOrUpdateDriver: the number after the option
// letters is the one the C library reads there, and only 14, 15 and 16 have
// a record.
#include <cerrno>
#include <cstdlib>
#include "fuzz_check.h"
#include "old_touch_type.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCString line(data, size);
    const long number = OldTouchTypeNumber(line.c_str());

    const char *p = line.c_str();
    while (*p == '-' || *p == 'o' || *p == 't')
        ++p;
    errno = 0;
    const long expected = std::strtol(p, nullptr, 10);
    if (errno != ERANGE)
        FUZZ_CHECK(number == expected);
    else
        FUZZ_CHECK(number < 14 || number > 16);

    const BYTE *record = OldTouchTypeRecord(number);
    FUZZ_CHECK((record != nullptr) == (number >= 14 && number <= 16));
    if (record) {
        BYTE sum = 0;  // the whole record is readable
        for (DWORD i = 0; i < kTouchTypeRecordSize; ++i)
            sum = static_cast<BYTE>(sum + record[i]);
        FUZZ_CHECK(record[0] == 0x12);
        (void)sum;
    }
    return 0;
}
