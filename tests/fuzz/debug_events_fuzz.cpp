// Any bytes as the driver's event record (first byte: which frame family;
// then 3 infrared or 6 resistive bytes), as the list line's buffer size, and
// as the text of the command field.
#include <string>
#include "debug_events.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool infrared = data[0] & 1, exitWanted = data[0] & 2;
    const size_t lineSize = data[1] % 80;  // also 0 and sizes that cut the line
    data += 2;
    size -= 2;

    const DWORD recordSize = EventRecordSize(infrared);
    if (size >= recordSize) {
        // Exactly the record's bytes: a read past them is caught.
        std::unique_ptr<BYTE[]> record(new BYTE[recordSize]);
        std::memcpy(record.get(), data, recordSize);
        const TouchEvent event = DecodeEvent(record.get(), infrared);
        if (infrared) {
            FUZZ_CHECK(event.x == data[0] && event.y == data[1] && event.status == data[2]);
        } else {
            FUZZ_CHECK(event.x == data[0] + 256u * data[1] && event.y == data[2] + 256u * data[3]);
            FUZZ_CHECK(event.status == data[4] + 256u * data[5]);
        }
        const EventOutcome outcome = InterpretEvent(record.get(), infrared, exitWanted);
        const unsigned largest = infrared ? 255 : 4095;
        const bool overrun = event.status & EVENT_STATUS_OVERRUN;
        FUZZ_CHECK(outcome.overrun == overrun);
        FUZZ_CHECK(outcome.showLine == !(overrun && event.x == largest && event.y == largest));
        const unsigned shown = event.status & ~EVENT_STATUS_OVERRUN;
        FUZZ_CHECK(outcome.exitBeep == (outcome.showLine && exitWanted && shown == EVENT_STATUS_EXIT));
        FUZZ_CHECK(std::memchr(outcome.line, '\0', sizeof outcome.line) != nullptr);
        if (outcome.showLine) {
            FUZZ_CHECK(std::strncmp(outcome.line, "X: ", 3) == 0);
            const std::string text = infrared ? IrStatusText(shown) : ResistiveStatusText(shown);
            const std::string line = outcome.line;
            FUZZ_CHECK(line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0);
        } else {
            FUZZ_CHECK(outcome.line[0] == '\0');
        }

        // The line into a buffer of any size stays inside it and terminated.
        std::unique_ptr<char[]> out(new char[lineSize ? lineSize : 1]);
        FormatEventLine(out.get(), lineSize, event, IrStatusText(shown));
        if (lineSize)
            FUZZ_CHECK(std::memchr(out.get(), '\0', lineSize) != nullptr);
    }

    const FuzzCString text(data, size);
    BYTE command[COMMAND_RECORD_SIZE];
    std::memset(command, 0xAA, sizeof command);
    BuildCommandRecord(command, text.c_str());
    const size_t length = text.length() < COMMAND_TEXT_MAX ? text.length() : COMMAND_TEXT_MAX;
    FUZZ_CHECK(command[0] == 0x1B && command[1] == 0x40);
    for (size_t i = 2; i < COMMAND_RECORD_SIZE; ++i) {
        const BYTE expected = i < 2 + length ? static_cast<BYTE>(text.c_str()[i - 2]) : i == 2 + length ? 0xFF : 0;
        FUZZ_CHECK(command[i] == expected);
    }
    return 0;
}
