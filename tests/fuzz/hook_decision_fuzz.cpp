// Any hook code, message, phase and mouse-move setting: only an action code
// closes, nothing is swallowed that does not close, and input is swallowed
// exactly while the screen is covered.
#include <initializer_list>
#include "fuzz_check.h"
#include "hook_decision.h"
#include "saver_phase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 10)
        return 0;
    int code, phase;
    unsigned message;
    std::memcpy(&code, data, 4);
    std::memcpy(&message, data + 4, 4);
    phase = static_cast<signed char>(data[8]);
    if (data[9] & 0x80)  // now and then any phase at all
        std::memcpy(&phase, data, 4);
    const bool moveStops = data[9] & 1;
    const bool covered = phase == Inverted || phase == Dark;

    const HookDecision mouse = DecideMouseEvent(code, message, phase, moveStops);
    const HookDecision key = DecideKeyEvent(code, message, phase);
    for (const HookDecision &d : {mouse, key}) {
        FUZZ_CHECK(!d.swallow || d.close);
        FUZZ_CHECK(d.swallow == (d.close && covered));
        if (code != 0)
            FUZZ_CHECK(!d.close);
    }
    FUZZ_CHECK(key.close == (code == 0 && (message == 0x0100 || message == 0x0104)));
    if (message == 0x0200)  // a move ends the saver only where the screen is covered or when asked
        FUZZ_CHECK(mouse.close == (code == 0 && (covered || moveStops)));
    if (message == 0x0201 || message == 0x0202 || message == 0x0204 || message == 0x0205)
        FUZZ_CHECK(mouse.close == (code == 0));
    return 0;
}
