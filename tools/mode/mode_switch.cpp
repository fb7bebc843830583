/*
 * Loads the touch library, binds its exports by name and calls them in order: ask for the touch
 * type, set the buzzer length when that export exists, then set the mode. Once the library is
 * loaded it is freed on every path, after any report.
 */
#include "mode_switch.h"
#include <windows.h>
#include "pellux_loader.h"

namespace {

typedef BYTE(__cdecl *RequestTouchTypeFn)();
typedef int(__cdecl *SetByteFn)(unsigned);

template <typename F> F Bind(HMODULE library, const char *name)
{
    // Going through void* turns the FARPROC into the wanted function pointer type; a missing
    // export gives null.
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(library, name)));
}

SwitchOutcome SwitchWith(HMODULE library, unsigned buzzerLength, unsigned touchMode)
{
    RequestTouchTypeFn requestTouchType = Bind<RequestTouchTypeFn>(library, "RequestTouchType");
    if (!requestTouchType)
        return SwitchOutcome::NoFunction;
    // Zero from RequestTouchType means no frame answered, so nothing is set and, unlike a missing
    // export, nothing is reported.
    if (requestTouchType() == 0)
        return SwitchOutcome::NoFrame;
    // An older library without a buzzer setting still switches the mode.
    if (SetByteFn setBuzzerLength = Bind<SetByteFn>(library, "SetBuzzerLength"))
        setBuzzerLength(buzzerLength);
    SetByteFn setTouchMode = Bind<SetByteFn>(library, "SetTouchMode");
    if (!setTouchMode)
        return SwitchOutcome::NoFunction;
    // The library itself refuses resistive frames and old drivers.
    setTouchMode(touchMode);
    return SwitchOutcome::ModeSent;
}

}  // namespace

SwitchOutcome SwitchTouchMode(unsigned buzzerLength, unsigned touchMode, void (*report)(SwitchOutcome))
{
    HMODULE library = LoadPelluxLibrary();
    if (!library) {
        report(SwitchOutcome::NoLibrary);
        return SwitchOutcome::NoLibrary;
    }
    SwitchOutcome outcome = SwitchWith(library, buzzerLength, touchMode);
    if (outcome == SwitchOutcome::NoFunction)
        report(outcome);
    FreeLibrary(library);
    return outcome;
}

int ExitCodeFor(SwitchOutcome outcome)
{
    // So NoLibrary, NoFunction and NoFrame all exit with 0.
    return outcome == SwitchOutcome::ModeSent ? 1 : 0;
}
