/*
 * Reads an optional shorter idle limit from the command line and decides which messages count as
 * someone using the terminal.
 */
#include "idle_limit.h"
#include <cstring>

namespace {

const char kOption[] = "--idle-ms=";

// Digits only up to the end of the word; 0 when it is no number in range.
UINT LimitIn(const char *digits, const char *end)
{
    // Empty or longer than six digits is rejected before the loop, which also keeps value inside
    // UINT. For example "5000" gives 5000, while "0" or "999999" give 0, and 0 keeps the default.
    if (digits == end || end - digits > 6)
        return 0;
    UINT value = 0;
    for (const char *c = digits; c != end; ++c) {
        if (*c < '0' || *c > '9')
            return 0;
        value = value * 10 + static_cast<UINT>(*c - '0');
    }
    return value <= kIdleLimitMs ? value : 0;
}

}  // namespace

UINT IdleLimitFromArguments(const char *arguments)
{
    const size_t optionLength = sizeof kOption - 1;
    // Words are split on spaces and tabs. The first option with a valid number wins, and an
    // invalid one lets the search go on.
    for (const char *word = arguments; word && *word;) {
        while (*word == ' ' || *word == '\t')
            ++word;
        const char *end = word;
        while (*end && *end != ' ' && *end != '\t')
            ++end;
        // The word must be longer than the prefix, so a bare "--idle-ms=" is passed over.
        if (static_cast<size_t>(end - word) > optionLength && std::strncmp(word, kOption, optionLength) == 0) {
            const UINT limit = LimitIn(word + optionLength, end);
            if (limit)
                return limit;
        }
        word = end;
    }
    return kIdleLimitMs;
}

bool IsUserInput(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
        return true;
    default:
        return false;
    }
}
