// Any command line after the screen saver's program name: the mode comes from
// the first letter after blanks, "-" and "/", and a handle is exactly the
// decimal digits at its place, when they fit 32 bits.
#include <cstdlib>
#include <string>
#include "fuzz_check.h"
#include "saver_command.h"

namespace {
bool Skipped(char c) { return c == ' ' || c == '\t' || c == '-' || c == '/'; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCString line(data, size);
    const SaverCommand command = ParseSaverCommand(line.c_str());

    const char *p = line.c_str();
    while (Skipped(*p))
        ++p;
    const char letter = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
    SaverMode expected = SaverMode::Invalid;
    switch (letter) {
    case '\0': expected = SaverMode::ConfigureAlone; break;
    case 'S': expected = SaverMode::FullScreen; break;
    case 'P': case 'L': expected = SaverMode::Preview; break;
    case 'C': expected = SaverMode::Configure; break;
    case 'A': expected = SaverMode::ChangePassword; break;
    default: break;
    }
    FUZZ_CHECK(command.mode == expected);

    // Where the handle's digits would start.
    const char *digits = nullptr;
    if (expected == SaverMode::Preview) {
        digits = p + 1;
        while (*digits == ' ' || *digits == '\t')
            ++digits;
    } else if (expected == SaverMode::Configure || expected == SaverMode::ChangePassword) {
        digits = p + 1;
        if (*digits == ':')
            ++digits;
    }
    const bool hasDigit = digits && *digits >= '0' && *digits <= '9';
    // A handle is a number of at most 32 bits; a longer one is none at all.
    bool fits = false;
    unsigned long long value = 0;
    if (hasDigit) {
        const char *significant = digits;
        while (*significant == '0')
            ++significant;
        size_t count = 0;
        while (significant[count] >= '0' && significant[count] <= '9')
            ++count;
        // Only the digits: strtoull would skip blanks and read on after them.
        value = count <= 10 ? std::strtoull(std::string(significant, count).c_str(), nullptr, 10) : 0;
        fits = count <= 10 && value <= 0xFFFFFFFFull;
    }
    FUZZ_CHECK(command.hasHandle == (hasDigit && fits));
    FUZZ_CHECK(command.handle == (command.hasHandle ? value : 0));
    FUZZ_CHECK(ParseSaverCommand(nullptr).mode == SaverMode::ConfigureAlone);
    return 0;
}
