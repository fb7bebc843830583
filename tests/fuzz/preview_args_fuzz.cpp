// Any Windows command line of the screen saver: the arguments start at the
// first blank outside quotes, and only they decide whether it is a preview,
// whatever the program's path holds.
#include <string>
#include "fuzz_check.h"
#include "preview_args.h"

namespace {
bool HasPreviewSwitch(const char *text)
{
    for (; *text; ++text)
        if ((text[0] == '/' || text[0] == '-') && (text[1] == 'p' || text[1] == 'P'))
            return true;
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzCString line(data, size);
    const char *args = CommandLineArguments(line.c_str());
    FUZZ_CHECK(args >= line.c_str() && args <= line.c_str() + line.length());
    FUZZ_CHECK(*args == '\0' || *args == ' ' || *args == '\t');
    bool quoted = false;
    for (const char *p = line.c_str(); p < args; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else
            FUZZ_CHECK(quoted || (*p != ' ' && *p != '\t'));
    }
    const bool preview = IsPreviewCommandLine(line.c_str());
    FUZZ_CHECK(preview == HasPreviewSwitch(args));

    // The same arguments behind a quoted path that itself holds "-p".
    if (*args != '\0') {
        const std::string other = std::string("\"C:\\screen -p\\Dimlume.scr\"") + args;
        FUZZ_CHECK(IsPreviewCommandLine(other.c_str()) == preview);
    }
    FUZZ_CHECK(!IsPreviewCommandLine(nullptr));
    return 0;
}
