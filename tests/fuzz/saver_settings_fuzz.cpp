// Any bytes as a registry value of the screen saver: read as text through
// their raw bytes (at most 255 of them), then as each of the eight settings.
// Numbers read like strtol, saturated at the signed 32-bit limits; what is
// written back reads the same again (a negative number as the upper limit).
#include <climits>
#include <cstdlib>
#include "fuzz_check.h"
#include "saver_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Exactly the bytes read, in a block of that size: a read past them is caught.
    const size_t read = size < kSettingBytesMax ? size : kSettingBytesMax;
    std::unique_ptr<char[]> bytes(new char[read ? read : 1]);
    std::memcpy(bytes.get(), data, read);
    const std::string text = SettingTextFromBytes(bytes.get(), read);
    FUZZ_CHECK(text.size() <= read);
    FUZZ_CHECK(text.find('\0') == std::string::npos);
    FUZZ_CHECK(std::memcmp(text.data(), data, text.size()) == 0);
    FUZZ_CHECK(text.size() == read || data[text.size()] == 0);

    const FuzzCString number(data, size);
    long long reference = std::strtoll(number.c_str(), nullptr, 10);
    if (reference > INT32_MAX)
        reference = INT32_MAX;
    if (reference < INT32_MIN)
        reference = INT32_MIN;
    const int32_t parsed = ParseSettingNumber(number.c_str());
    FUZZ_CHECK(parsed == reference);

    for (const SettingValue &value : kSettingValues) {
        SaverSettings settings;
        ApplySettingText(settings, value, text);
        const std::string stored = SettingText(settings, value);
        if (value.number) {
            FUZZ_CHECK(settings.*value.number == ParseSettingNumber(text.c_str()));
            // The unsigned form reads back as the same value while it is not
            // negative; a negative one comes back saturated.
            const int32_t back = ParseSettingNumber(stored.c_str());
            FUZZ_CHECK(back == (settings.*value.number >= 0 ? settings.*value.number : INT32_MAX));
            continue;
        } else {
            FUZZ_CHECK(stored == text);
        }
        SaverSettings again;  // a time is written back unchanged
        ApplySettingText(again, value, stored);
        FUZZ_CHECK(SettingText(again, value) == stored);
    }
    return 0;
}
