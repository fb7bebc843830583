// The driver journal as a list of requests that tests compare with gtest.
#pragma once
#include <windows.h>
#include <ostream>
#include <vector>
#include "sim_driver.h"

// NT control codes of the touch requests, written out so that a wrong
// table in the product cannot hide behind a shared constant.
namespace nt {
constexpr DWORD FIRMWARE = 0x9C406020, BUZZER = 0x9C40A018, CONTRAST = 0x9C40A014, INTENSITY = 0x9C40A010,
                LINE_TEST = 0x9C40A040, ANALOG_TEST = 0x9C40A044, TEST_RESULT = 0x9C406048,
                IR_EVENT = 0x9C40604C, COMMAND = 0x9C40A050, LINE_TIMEOUT = 0x9C40A024,
                TOUCH_MODE = 0x9C40A01C, WIDE_AREA = 0x9C40A054, VERSION = 0x9C406058,
                IR_OFFSETS = 0x9C40A05C, RES_EVENT = 0x9C406060, RES_OFFSETS = 0x9C40A064;
}
// Windows 9x request numbers.
namespace w9x {
constexpr DWORD FIRMWARE = 1, BUZZER = 2, CONTRAST = 3, INTENSITY = 4, LINE_TEST = 5, ANALOG_TEST = 6,
                IR_EVENT = 7, COMMAND = 8, LINE_TIMEOUT = 9, TOUCH_MODE = 10, WIDE_AREA = 11, VERSION = 12,
                IR_OFFSETS = 13, RES_EVENT = 14, RES_OFFSETS = 15;
}

struct Call {
    DWORD code;
    std::vector<BYTE> in;  // input bytes (empty for reads)
    bool operator==(const Call &o) const { return code == o.code && in == o.in; }
};
std::ostream &operator<<(std::ostream &os, const Call &call);

// Touch requests only (opens left out), in order.
std::vector<Call> Calls(const std::vector<SimEntry> &journal);
// Opens only.
std::vector<SimEntry> Opens(const std::vector<SimEntry> &journal);

// Little-endian 16-bit words as bytes.
std::vector<BYTE> Words(std::initializer_list<unsigned> words);
