// What every fuzz target shares: a failed property is a finding, reported
// like a sanitizer's so run.sh keeps the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define FUZZ_CHECK(condition)                                                             \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// The input as a C string, as the code under test gets it: up to the first
// NUL, in a heap block of exactly that size so that AddressSanitizer sees a
// read past the terminator.
class FuzzCString {
public:
    FuzzCString(const uint8_t *data, size_t size)
    {
        size_t length = 0;
        while (length < size && data[length])
            ++length;
        text_.reset(new char[length + 1]);
        std::memcpy(text_.get(), data, length);
        text_[length] = '\0';
        length_ = length;
    }
    const char *c_str() const { return text_.get(); }
    size_t length() const { return length_; }

private:
    std::unique_ptr<char[]> text_;
    size_t length_ = 0;
};
