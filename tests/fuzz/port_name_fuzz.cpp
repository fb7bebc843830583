// Any text as a port name read from the registry or given on a command line:
// the "COM" test, the port number, the device path (into buffers of every
// size) and the port a command line names.
#include <cctype>
#include <cstring>
#include <string>
#include "frame_protocol.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the size of the path buffer, the rest is the name.
    const size_t pathSize = data[0];
    const FuzzCString name(data + 1, size - 1);
    const char *n = name.c_str();

    const bool com = name.length() >= 3 && std::toupper(static_cast<unsigned char>(n[0])) == 'C' &&
                     std::toupper(static_cast<unsigned char>(n[1])) == 'O' &&
                     std::toupper(static_cast<unsigned char>(n[2])) == 'M';
    FUZZ_CHECK(IsComPortName(n) == com);

    // Up to nine digits cannot overflow: the number is their decimal value.
    const DWORD number = PortNumberOf(n);
    if (name.length() >= 3) {
        size_t digits = std::strspn(n + 3, "0123456789");
        if (digits <= 9)
            FUZZ_CHECK(number == (digits ? std::stoul(std::string(n + 3, digits)) : 0));
    } else {
        FUZZ_CHECK(number == 0);
    }

    // A command line names no port, a bad one, or one that its own "COM" name names too.
    const DWORD only = PortFromCommandLine(n);
    FUZZ_CHECK(only == kEveryPort || only == kBadPort || (only >= 1 && only <= kHighestPort));
    if (only != kEveryPort && only != kBadPort)
        FUZZ_CHECK(PortFromCommandLine(("COM" + std::to_string(only)).c_str()) == only);

    std::unique_ptr<char[]> path(new char[pathSize ? pathSize : 1]);
    const bool fits = MakeDevicePath(n, path.get(), pathSize);
    FUZZ_CHECK(fits == (4 + name.length() + 1 <= pathSize));
    if (fits)
        FUZZ_CHECK(std::string(path.get()) == std::string("\\\\.\\") + n);
    else if (pathSize)
        FUZZ_CHECK(path[0] == '\0');
    return 0;
}
