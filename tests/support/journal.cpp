/*
 * Turns the simulated driver's journal into request lists that tests can compare and print, and
 * builds little-endian input bytes for the expected calls.
 */
#include "journal.h"
#include <iomanip>

std::ostream &operator<<(std::ostream &os, const Call &call)
{
    // Prints the code in hex and the input bytes in decimal, for example {0x9c40a018 [1 0]}, then
    // switches the stream back to decimal.
    os << "{0x" << std::hex << call.code << " [";
    for (size_t i = 0; i < call.in.size(); ++i)
        os << (i ? " " : "") << std::dec << static_cast<unsigned>(call.in[i]);
    return os << "]}" << std::dec;
}

std::vector<Call> Calls(const std::vector<SimEntry> &journal)
{
    std::vector<Call> calls;
    for (const SimEntry &e : journal) {
        if (e.kind != SIM_KIND_IOCTL)
            continue;
        // Only the first SIM_JOURNAL_BYTES input bytes are kept, so a longer input compares by
        // that prefix.
        DWORD n = e.inSize < SIM_JOURNAL_BYTES ? e.inSize : SIM_JOURNAL_BYTES;
        calls.push_back({e.code, std::vector<BYTE>(e.in, e.in + n)});
    }
    return calls;
}

std::vector<SimEntry> Opens(const std::vector<SimEntry> &journal)
{
    std::vector<SimEntry> opens;
    for (const SimEntry &e : journal)
        if (e.kind == SIM_KIND_OPEN)
            opens.push_back(e);
    return opens;
}

std::vector<BYTE> Words(std::initializer_list<unsigned> words)
{
    std::vector<BYTE> bytes;
    for (unsigned w : words) {
        // Low byte first: Words({0x1234}) gives {0x34, 0x12}, and any bits above 16 are dropped.
        bytes.push_back(static_cast<BYTE>(w & 0xFF));
        bytes.push_back(static_cast<BYTE>((w >> 8) & 0xFF));
    }
    return bytes;
}
